// The progress bar of a study: runs counted and the time left at the pace
// so far.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "batch/ProgressBar.h"

namespace flarvik {
namespace {

std::string Shown(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        text += static_cast<char>(c);
    }
    return text;
}

TEST(ProgressBar, TimeLeftIsWrittenInMinutesAndHours)
{
    char text[32];
    FormatTimeLeft(text, sizeof text, 0);
    EXPECT_STREQ(text, "0:00");
    FormatTimeLeft(text, sizeof text, 725);
    EXPECT_STREQ(text, "12:05");
    FormatTimeLeft(text, sizeof text, 11229);
    EXPECT_STREQ(text, "3:07:09");
}

TEST(ProgressBar, StudyBarCountsRunsAndShowsTheTimeLeft)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 400, true);
    bar.Show(0);
    EXPECT_NE(Shown(file).find("0/400 runs, --:-- left"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bar.Show(100);
    // A quarter done after about 0.05 s: about 0.15 s left, shown as 0:00.
    EXPECT_NE(Shown(file).find(" 25.0% 100/400 runs, 0:00 left"), std::string::npos);
    std::fclose(file);
}

TEST(ProgressBar, PlainBarHasNoTimeLeft)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 10);
    bar.Show(5);
    EXPECT_EQ(Shown(file), "\r[####################....................]  50.0% 5/10 runs");
    std::fclose(file);
}

}  // namespace
}  // namespace flarvik
