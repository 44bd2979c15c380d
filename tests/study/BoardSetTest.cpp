// The labels of a study of several boards and its lists of boards: default
// labels unique and short enough for every file name made of them, labels
// and list lines refused with a message that echoes only a piece of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/TempDir.h"
#include "study/BoardList.h"
#include "study/BoardSet.h"
#include "study/EchoedText.h"
#include "study/StudyBoards.h"
#include "study/StudyFileText.h"

namespace flarvik {
namespace {

using testing::TempDir;
using testing::WriteBytes;

TEST(BoardSetLabels, DefaultLabelsAreUniqueInTheOrderOfTheBoards)
{
    // The second "x" takes "x-2", so the file really named x-2.txt has to become "x-2-2". Later
    // clashes go on to the next free number: c/x.txt gets "x-3", d/x.txt "x-4", and the last
    // "x-2", with "-2" already used on it, "x-2-3".
    EXPECT_EQ(DefaultBoardLabels({"a/x.txt", "b/x.txt", "x-2.txt", "c/x.txt", "d/x.txt", "x-2"}),
              (std::vector<std::string>{"x", "x-2", "x-2-2", "x-3", "x-4", "x-2-3"}));
    // A name that starts with a dot or a dash gets "board" in front; a space, comma or quote
    // becomes an underscore.
    EXPECT_EQ(DefaultBoardLabels({"plan a.txt", ".hidden.txt", "-", "b,c\"d.txt"}),
              (std::vector<std::string>{"plan_a", "board.hidden", "board-", "b_c_d"}));
}

TEST(BoardSetLabels, ALongFileNameGivesALabelThatFitsEveryNameMadeOfIt)
{
    const std::string longName = std::string(240, 'a') + ".txt";
    // 'ł' is two bytes: the cut falls on a whole letter.
    std::string polish;
    while (polish.size() < 300) {
        polish += "ł";
    }
    // The folder is not part of a label, so the first two paths clash after the cut as well.
    const std::vector<std::string> labels = DefaultBoardLabels({longName, "x/" + longName, polish + ".txt"});
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], std::string(MaxBoardLabelBytes, 'a'));
    // The "-2" takes its two bytes from the name, so the numbered label still ends exactly at the
    // limit.
    EXPECT_EQ(labels[1], std::string(MaxBoardLabelBytes - 2, 'a') + "-2");
    // Two-byte letters can fill the limit exactly only while it is even; with an odd limit the
    // label would be a byte shorter.
    EXPECT_EQ(labels[2].size(), MaxBoardLabelBytes);
    for (const std::string& label : labels) {
        EXPECT_EQ(WhyNotBoardLabel(label), "") << label;
    }
}

TEST(BoardSetLabels, ALabelTooLongOrBadIsRefusedEchoingAPieceOfIt)
{
    EXPECT_EQ(WhyNotBoardLabel(std::string(MaxBoardLabelBytes, 'b')), "");
    // One byte too many, far too many, a leading dot and a space inside: the bound on the message
    // holds whichever rule refuses the label.
    for (const std::string& label : {std::string(MaxBoardLabelBytes + 1, 'b'), std::string(100000, 'b'),
                                     "." + std::string(100000, 'c'), std::string(100000, 'd') + " e"}) {
        const std::string why = WhyNotBoardLabel(label);
        EXPECT_FALSE(why.empty());
        EXPECT_LT(why.size(), 200u) << why;
    }
    EXPECT_EQ(EchoedText(std::string(100, 'x')), std::string(EchoedBytes, 'x') + "...");
    EXPECT_EQ(EchoedText("a\tb\x01"), "a?b?");
    // The two-byte letter would start on the last byte allowed and end past it, so it is dropped
    // whole.
    EXPECT_EQ(EchoedText(std::string(EchoedBytes - 1, 'x') + "ł"), std::string(EchoedBytes - 1, 'x') + "...");
}

TEST(BoardList, ReadsNamesRelativeToItsFolderPastCommentsAndAByteOrderMark)
{
    TempDir tmp;
    const std::string list = tmp.File("list");
    // With the byte order mark left on, the first line would not start with '#' and would be taken
    // for a board. The last line has no line end and still counts.
    WriteBytes(list, "\xEF\xBB\xBF# the variants\r\nplans/a.txt\r\n\r\n/abs/b.txt\nc.txt");
    EXPECT_EQ(ReadBoardList(list, "--board-list"),
              (std::vector<std::string>{tmp.File("plans/a.txt"), "/abs/b.txt", tmp.File("c.txt")}));
}

TEST(BoardList, WhatNoListHoldsIsRefusedInOneShortLine)
{
    TempDir tmp;
    // 3 << 19 is 1.5 MiB. The length 14 is given because a plain literal would end at its NUL
    // byte.
    const struct {
        std::string name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"long", std::string(3 << 19, '#'), "is longer than 1 MiB"},
        {"longline", "a.txt\n" + std::string(300000, 'x'), "line 2 is longer than 4096 bytes: 'xxxx"},
        {"nul", std::string("a.txt\nb\0c.txt\n", 14), "line 2 holds a NUL byte"},
        {"many",
         [] {
             std::string many;
             // Counting from 0 to 10000 gives 10001 names, one too many, in at most 11 bytes each,
             // far below 1 MiB, so the count is what gets refused.
             for (int k = 0; k <= 10000; ++k) {
                 many += "b" + std::to_string(k) + ".txt\n";
             }
             return many;
         }(),
         "names more than 10000 boards"},
        {"empty", "# nothing\n\n", "names no board"},
    };
    for (const auto& c : cases) {
        WriteBytes(tmp.File(c.name), c.bytes);
        try {
            ReadBoardList(tmp.File(c.name), "--board-list");
            ADD_FAILURE() << c.name;
        } catch (const BoardListError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_LT(what.size(), 300u) << c.name;
        }
    }
    // /dev/zero has no end, so reading it to the end would never return.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        EXPECT_THROW(ReadBoardList(device, "--board-list"), BoardListError) << device;
    }
    EXPECT_THROW(ReadBoardList(tmp.File("missing"), "--board-list"), BoardListError);
}

// A study whose study.json no reader would take is refused before a run.
TEST(BoardSetFolder, ADescriptionLargerThanAReaderTakesIsRefusedBeforeAnythingRuns)
{
    TempDir tmp;
    const auto board = test::MakeStudyBoard({"###.#", "#P..#", "#####"});
    StudyRequest request;
    request.Generations = 2;
    request.Runs = 1;
    // The source alone is as long as the limit, so the JSON text around it takes study.json over.
    const std::string huge(MaxStudyJsonBytes, 'a');  // the file the command named, recorded as the source
    const std::vector<LabelledBoard> boards{{"a", "a.txt", board.get()}, {"b", huge, board.get()}};
    try {
        WriteBoardSetFolder(tmp.File("set"), boards, PlanStudy(request), {"flarvik-batch", "test", {"flarvik-batch"}});
        ADD_FAILURE() << "written";
    } catch (const StudyFolderError& e) {
        EXPECT_NE(std::string(e.what()).find("more than a reader takes"), std::string::npos) << e.what();
    }
    // The refusal has to come before the folder is made, or an empty one would stay behind.
    EXPECT_FALSE(std::filesystem::exists(tmp.File("set")));
}

}  // namespace
}  // namespace flarvik
