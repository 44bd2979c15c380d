#pragma once
// Splits board-file bytes into lines and checks them as they arrive, so a
// file can be read in chunks and refused at the first byte that breaks a
// limit, holding nothing but one board.

#include <string>
#include <string_view>

#include "files/BoardFile.h"

namespace flarvik {

class BoardTextParser {
public:
    // `name` names the file in the messages; it must outlive the parser.
    explicit BoardTextParser(const std::string& name) : name_(name) {}

    // Takes the next bytes of the file. Returns false once the text has
    // ended at a NUL byte; later bytes are then of no interest. Throws
    // EBoardFormatError as soon as the text is seen not to be a board.
    bool Feed(std::string_view bytes);

    // The end of the file: checks the last line and the whole, then copies
    // the board to `out`. Throws EBoardFormatError instead when the text is
    // not a board.
    void Finish(BoardText& out);

private:
    void StartLine();
    void EndLine();
    [[noreturn]] void Refuse(const std::string& reason) const;

    const std::string& name_;
    BoardText text_{};
    int lines_ = 0;        // lines started so far
    int lineLength_ = 0;   // characters of the current line kept (at most the first line's length)
    bool inLine_ = false;  // a line has started and not yet ended
    bool afterCr_ = false; // the last byte was a CR, so an LF now ends nothing
    bool ended_ = false;   // a NUL byte has ended the text
};

}  // namespace flarvik
