// Splitting board-file bytes into lines and cells, and refusing what is not a board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/BoardFile.h"
#include "platform/Exceptions.h"

namespace flarvik {
namespace {

using namespace std::string_literals;

// The board as one string per row, for readable expectations.
std::vector<std::string> Rows(const BoardText& text)
{
    // Cells are stored column first, so the outer loop runs over rows to build each line as it
    // stands in the file. Cells beyond `cols` and `rows` are not looked at.
    std::vector<std::string> rows;
    for (int j = 0; j < text.rows; ++j) {
        std::string row;
        for (int i = 0; i < text.cols; ++i) {
            row += text.cell[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string all;
    for (int k = 0; k < times; ++k) {
        all += piece;
    }
    return all;
}

struct AcceptedCase {
    const char* what;
    // Inputs with a NUL inside are written with the s suffix, which keeps the bytes after it; a
    // plain literal converted to a string would stop at the NUL.
    std::string bytes;
    std::vector<std::string> rows;
};

TEST(BoardTextParse, AcceptedFilesGiveTheirBoard)
{
    // The largest board allowed: 100 lines of 100 characters. It is checked by its counts after
    // the loop.
    const std::string full = Repeat(Repeat("1", 100) + "\r\n", 100);
    const AcceptedCase cases[] = {
        {"CR LF after every line", "111\r\n031\r\n121\r\n141\r\n111\r\n", {"111", "031", "121", "141", "111"}},
        {"lone LF", "12\n34\n", {"12", "34"}},
        {"lone CR", "12\r34\r", {"12", "34"}},
        {"mixed breaks", "12\r\n34\n01\r32", {"12", "34", "01", "32"}},
        {"last line without a break", "111\r\n030", {"111", "030"}},
        {"later lines longer, extra ignored", "12\r\n3456\r\n0\xff" "9\r\n", {"12", "34", "00"}},
        {"other bytes are floor", "1a9\xff 5\t4", {"10000004"}},
        {"text ends at a NUL", "11\r\n11\r\n\0" "1\r\n"s, {"11", "11"}},
        {"NUL inside a line ends it", "13\r\n12\0" "x"s, {"13", "12"}},
        {"one cell", "3", {"3"}},
        {"one column", "1\n0\n1\n", {"1", "0", "1"}},
        {"two lines of two", "10\r\n01\r\n", {"10", "01"}},
    };
    for (const auto& c : cases) {
        BoardText text;
        // A refusal ends the test here, since `text` would hold no board to compare.
        ASSERT_NO_THROW(ParseBoardText(c.bytes, "board.txt", text)) << c.what;
        EXPECT_EQ(Rows(text), c.rows) << c.what;
    }

    BoardText text;
    ParseBoardText(full, "big.txt", text);
    EXPECT_EQ(text.cols, 100);
    EXPECT_EQ(text.rows, 100);
}

struct RefusedCase {
    const char* what;
    std::string bytes;
    std::string reason;  // the message after the file name
};

TEST(BoardTextParse, RefusedFilesNameTheFileAndLineAndLeaveTheBoardAlone)
{
    const std::string line100 = Repeat("1", 100);
    const RefusedCase cases[] = {
        {"empty file", "", "the file holds no line"},
        {"NUL first", "\0" "111\r\n"s, "the file holds no line"},
        {"empty first line", "\r\n111\r\n", "line 1 is empty"},
        {"first line too long", line100 + "1\r\n", "line 1 is longer than 100 characters"},
        {"first line too long without a break", line100 + "0", "line 1 is longer than 100 characters"},
        {"too many lines", Repeat("1\r\n", 101), "more than 100 lines"},
        {"an empty 101st line", Repeat("1\r\n", 100) + "\r\n", "more than 100 lines"},
        {"short line", "111\r\n11\r\n111\r\n",
         "line 2 is shorter than line 1 (2 characters instead of 3)"},
        {"short last line without a break", "111\r\n111\r\n1",
         "line 3 is shorter than line 1 (1 characters instead of 3)"},
        {"extra empty line at the end", "111\r\n111\r\n\r\n",
         "line 3 is shorter than line 1 (0 characters instead of 3)"},
        {"LF CR ends an empty line", "12\n\r", "line 2 is shorter than line 1 (0 characters instead of 2)"},
        {"NUL cuts a line short", "111\r\n1\0" "11"s, "line 2 is shorter than line 1 (1 characters instead of 3)"},
    };
    for (const auto& c : cases) {
        BoardText text;
        // No case has 7 columns or 9 rows, so a parser that stores its counts or cells before the
        // whole text is accepted would be noticed.
        text.cols = 7;
        text.rows = 9;
        text.cell[3][4] = '2';
        const BoardText before = text;
        try {
            // The name serves only the message; the bytes are passed in directly and no such file
            // is made.
            ParseBoardText(c.bytes, "plan.txt", text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EBoardFormatError& e) {
            // The whole message is compared, so its wording, line number and character counts are
            // all fixed by the table.
            EXPECT_EQ(e.Message(), "Cannot load board file plan.txt: " + c.reason) << c.what;
        }
        EXPECT_EQ(text.cols, before.cols) << c.what;
        EXPECT_EQ(text.rows, before.rows) << c.what;
        EXPECT_EQ(text.cell, before.cell) << c.what;
    }
    // A board that fills the limits exactly, with a break at the end, is fine.
    BoardText text;
    EXPECT_NO_THROW(ParseBoardText(Repeat(line100 + "\r\n", 100), "plan.txt", text));
}

}  // namespace
}  // namespace flarvik
