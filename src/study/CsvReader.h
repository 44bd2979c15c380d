#pragma once
// The one reader of the comma-separated tables of a study folder: LF line
// ends, a header line, no quoting, from a whole file in memory or line by
// line from a LineReader. Every complaint names the file and the line, so a
// damaged file is easy to find.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flarvik {

class LineReader;

class CsvReader {
public:
    // `file` names the table in messages (for example "runs.csv").
    CsvReader(std::string file, std::string_view text);
    // The same read line by line; `lines` outlives the reader.
    CsvReader(std::string file, LineReader& lines);

    // The fields of the header line; refuses an empty text.
    const std::vector<std::string_view>& Header() const { return header_; }
    // Refuses the table unless its header is exactly `expected`.
    void ExpectHeader(const std::vector<std::string>& expected) const;

    // The next row, split into as many fields as the header has; false at the end.
    bool Next();
    const std::vector<std::string_view>& Fields() const { return fields_; }
    // The current row as the file holds it, without its line break.
    std::string_view Line() const { return line_text_; }
    int RowCount() const { return rows_; }
    const std::string& File() const { return file_; }
    int LineNumber() const { return line_; }

    // Field k of the current row read as a number; the column's name goes in the message.
    std::int64_t Integer(std::size_t k) const;
    std::optional<std::int64_t> OptionalInteger(std::size_t k) const;  // empty field: none
    double Real(std::size_t k) const;

    [[noreturn]] void Fail(const std::string& what) const;  // "<file> line <n>: <what>"
    [[noreturn]] void FailFile(const std::string& what) const;  // "<file>: <what>"

private:
    bool SplitNextLine(std::vector<std::string_view>& into);

    std::string file_;
    std::string_view rest_;
    LineReader* lines_ = nullptr;  // set: the lines come from here
    std::string headerText_;       // the header line kept, as the lines' buffer moves on
    std::string_view line_text_;
    int line_ = 0;
    int rows_ = 0;
    std::vector<std::string_view> header_;
    std::vector<std::string_view> fields_;
};

}  // namespace flarvik
