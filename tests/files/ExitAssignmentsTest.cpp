// The file of assigned exits: lines read and refused by line, written back
// the same, and checked against the board they are for.

#include <gtest/gtest.h>

#include "files/ExitAssignments.h"
#include "files/TempDir.h"
#include "support/BoardPicture.h"

namespace flarvik {
namespace {

// Assignments pass as text through ParseExitAssignments into AssignedPerson values, written {x, y,
// ex, ey}: the cell a person stands on, then the exit cell given to them. FormatExitAssignments
// turns them back into text, and ReadExitAssignments fills the same values from a path. Parsing
// knows nothing of a board, so WhyAssignmentsDoNotFit compares the values with one afterwards.
// Faults surface in three ways: EAssignmentError for text, EFOpenError for a file that can't be
// opened, and a returned sentence, empty when all fits, for a mismatch with the board.
TEST(ExitAssignments, LinesCommentsAndBlanks)
{
    const std::string text = "# group A\n3 1 0 1\n\n  4 2\t0 2  \r\n# end\n12 3 19 3";
    const std::vector<AssignedPerson> people = ParseExitAssignments(text, "a.txt");
    EXPECT_EQ(people, (std::vector<AssignedPerson>{{3, 1, 0, 1}, {4, 2, 0, 2}, {12, 3, 19, 3}}));
    // The round trip compares people, not text: formatting gets only the values, so comments and
    // spacing can't come back.
    EXPECT_EQ(ParseExitAssignments(FormatExitAssignments(people), "b.txt"), people);
    EXPECT_TRUE(ParseExitAssignments("", "c.txt").empty());
}

TEST(ExitAssignments, ALineThatIsNotFourNumbersIsNamed)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"3 1 0 1\n3 1 0\n", "a.txt: line 2 is not \"x y ex ey\": '3 1 0'"},
        {"3 1 0 1 5\n", "a.txt: line 1 is not \"x y ex ey\": '3 1 0 1 5'"},
        {"-3 1 0 1\n", "a.txt: line 1 is not \"x y ex ey\": '-3 1 0 1'"},
        {"3 1 0 1000\n", "a.txt: line 1 is not \"x y ex ey\": '3 1 0 1000'"},
        {"x y ex ey\n", "a.txt: line 1 is not \"x y ex ey\": 'x y ex ey'"},
    };
    for (const Case& c : cases) {
        try {
            ParseExitAssignments(c.text, "a.txt");
            // ADD_FAILURE lets the loop go on, so one accepted line doesn't hide the cases after
            // it.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const EAssignmentError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    try {
        // One byte over the limit, and all of it a single comment line, so the size is the only
        // ground for refusal.
        ParseExitAssignments(std::string(MaxAssignmentFileSize + 1, '#'), "big.txt");
        ADD_FAILURE() << "accepted a file too large";
    } catch (const EAssignmentError& e) {
        EXPECT_EQ(e.Message(), "big.txt: more than 1048576 bytes");
    }
}

TEST(ExitAssignments, AFileThatCannotBeReadIsRefused)
{
    testing::TempDir tmp;
    EXPECT_THROW(ReadExitAssignments(tmp.File("none")), EFOpenError);
    EXPECT_THROW(ReadExitAssignments(tmp.Path().string()), EFOpenError);  // a folder
    testing::WriteBytes(tmp.File("a"), "3 1 0 1\n");
    EXPECT_EQ(ReadExitAssignments(tmp.File("a")).size(), 1u);
}

TEST(ExitAssignments, TheyMustFitTheBoard)
{
    // Visible columns and rows from 0, the frame included: the exits are
    // the frame's open cells (0, 1) and (9, 2).
    auto sim = test::MakeSimulation({
        "##########",  //
        ".P.....P.#",  //
        "#..P......",  //
        "##########",  //
    });
    const int cols = sim->Settings.SpanCols;
    const int rows = sim->Settings.SpanRows;
    struct Case {
        std::vector<AssignedPerson> people;
        const char* why;
    };
    // The first case also shows that two people may share the exit 0 1. An exit must be both open
    // and on the frame: 9 1 is a wall, 4 2 is open but inside. An exit just past the right edge,
    // 10 2, is reported as no exit, while a person past it, at 12 1, is reported as outside the
    // board.
    const Case cases[] = {
        {{{1, 1, 9, 2}, {7, 1, 0, 1}, {3, 2, 0, 1}}, ""},
        {{{2, 1, 9, 2}}, "nobody stands on the cell 2 1"},
        {{{1, 1, 9, 2}, {1, 1, 0, 1}}, "the cell 1 1 is assigned twice"},
        {{{1, 1, 9, 1}}, "the cell 9 1 assigned to 1 1 is no exit (an open cell of the frame)"},
        {{{1, 1, 4, 2}}, "the cell 4 2 assigned to 1 1 is no exit (an open cell of the frame)"},
        {{{1, 1, 10, 2}}, "the cell 10 2 assigned to 1 1 is no exit (an open cell of the frame)"},
        {{{12, 1, 0, 1}}, "the cell 12 1 is outside the board"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhyAssignmentsDoNotFit(c.people, sim->Cells, cols, rows), c.why);
    }
}

}  // namespace
}  // namespace flarvik
