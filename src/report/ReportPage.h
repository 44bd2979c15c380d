#pragma once
// The report page: self-contained HTML with inline CSS that shows the
// pictures of report/ by relative path, a table of the figures of every
// setting, the command that made the study and how to repeat it.

#include <cstdint>
#include <string>
#include <vector>

#include "report/ReportPlan.h"
#include "study/StudyRecord.h"

namespace flarvik::report {

// `folderName` is the study folder as the user named it, for the repeat
// command; `version` is flarvik-report's own.
// With several settings, the comparison measures them against setting
// `reference` + 1.
std::string ReportPage(const Study& study, const std::vector<Picture>& pictures, const std::string& folderName,
                       const std::string& version, std::size_t reference = 0);

// The command a user runs to repeat the study into a fresh folder: the
// recorded command with the board taken from the study folder, the first
// seed added when the clock chose it, and --out pointing next to the folder.
std::vector<std::string> RepeatCommand(const std::vector<std::string>& command, const std::string& folderName,
                                       std::uint32_t firstSeed);

// Words joined by blanks, each quoted for a POSIX shell where needed.
std::string ShellLine(const std::vector<std::string>& words);

// Text made safe inside HTML elements and attribute values.
std::string EscapeHtml(const std::string& text);

// A file's name as one segment of a relative link: every byte but letters,
// digits and "-._~" written %XX, so that a name holding '#', '?', '%' or
// letters beyond ASCII still links to its file.
std::string LinkSegment(const std::string& name);

// The page's style sheet, shared by every report page.
const char* ReportPageStyle();

// A number with a decimal comma and `decimals` places.
std::string PolishNumber(double value, int decimals);
// A number with a decimal comma and at most `significant` digits, without
// trailing zeros: "0,3759", "0,5".
std::string PolishShort(double value, int significant);

// The study's scale as the page's facts name it: "pole 0,5 m, pokolenie
// 0,3759 s; czasy w sekundach", or that it has none.
std::string ScaleText(const StudyInfo& info);

}  // namespace flarvik::report
