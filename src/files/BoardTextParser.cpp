/*
 * Builds a board from bytes that may arrive in pieces of any size. Feed walks them one by one,
 * opening a line at its first byte and closing it at a break, and keeps its place in the members
 * between calls. The first line fixes the width that later lines are measured against. Finish
 * closes an open last line and hands the board over, so it comes after the last Feed.
 */
#include "files/BoardTextParser.h"

#include "platform/Exceptions.h"

namespace flarvik {

namespace {

// Every byte that is not a cell character loads as open floor.
char NormalisedCellChar(char c)
{
    return (c >= '0' && c <= '4') ? c : '0';
}

}  // namespace

bool BoardTextParser::Feed(std::string_view bytes)
{
    if (ended_) {
        return false;
    }
    for (const char c : bytes) {
        if (c == '\0') {
            ended_ = true;
            return false;
        }
        // Kept across calls, so a CR ending one chunk and an LF starting the next still make one
        // break.
        if (afterCr_) {
            afterCr_ = false;
            if (c == '\n') {
                continue;  // the LF of a CR LF pair
            }
        }
        if (c == '\r' || c == '\n') {
            if (!inLine_) {
                StartLine();  // an empty line between two breaks
            }
            EndLine();
            afterCr_ = (c == '\r');
            continue;
        }
        if (!inLine_) {
            StartLine();
        }
        if (lines_ == 1) {
            if (lineLength_ == MaxBoardTextSize) {
                Refuse("line 1 is longer than " + std::to_string(MaxBoardTextSize) + " characters");
            }
            text_.cell[static_cast<std::size_t>(lineLength_)][0] = NormalisedCellChar(c);
            ++lineLength_;
        } else if (lineLength_ < text_.cols) {
            // Characters beyond the first line's length are ignored.
            text_.cell[static_cast<std::size_t>(lineLength_)][static_cast<std::size_t>(lines_ - 1)] =
                NormalisedCellChar(c);
            ++lineLength_;
        }
    }
    return true;
}

void BoardTextParser::Finish(BoardText& out)
{
    if (inLine_) {
        EndLine();  // a last line without a break still counts
    }
    if (lines_ == 0) {
        Refuse("the file holds no line");
    }
    text_.rows = lines_;
    out = text_;
}

void BoardTextParser::StartLine()
{
    // Checked before counting, which keeps the row index lines_ - 1 inside the array.
    if (lines_ == MaxBoardTextSize) {
        Refuse("more than " + std::to_string(MaxBoardTextSize) + " lines");
    }
    ++lines_;
    lineLength_ = 0;
    inLine_ = true;
}

void BoardTextParser::EndLine()
{
    if (lines_ == 1) {
        if (lineLength_ == 0) {
            Refuse("line 1 is empty");
        }
        text_.cols = lineLength_;
    } else if (lineLength_ < text_.cols) {
        Refuse("line " + std::to_string(lines_) + " is shorter than line 1 (" +
               std::to_string(lineLength_) + " characters instead of " + std::to_string(text_.cols) +
               ")");
    }
    inLine_ = false;
}

void BoardTextParser::Refuse(const std::string& reason) const
{
    throw EBoardFormatError("Cannot load board file " + name_ + ": " + reason);
}

}  // namespace flarvik
