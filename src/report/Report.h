#pragma once
// Writes the report of a study folder: DIR/report.html and its pictures in
// DIR/report/ (an SVG for the page and a PNG of each). Used by the
// flarvik-report program and by the window after it saves a study.
//
// Needs a QApplication on the calling thread (Qt Charts draws with graphics
// widgets); without a display, run it on Qt's offscreen platform.

#include <cstddef>
#include <string>

namespace flarvik::report {

// A study of several boards gets each board's own report as well when it has
// at most this many boards, or when asked: a report of thousands of boards
// must not write thousands of reports.
inline constexpr std::size_t OwnReportLimit = 16;

// What is asked of a report beyond its folder.
struct ReportRequest {
    // The variant the comparison measures the others against: a setting's
    // number, or for a study of several boards a variant's name or a board's
    // label; empty: the first.
    std::string Reference;
    // A study of several boards: each board's own report however many boards
    // there are.
    bool EveryBoardsReport = false;
};

// True when the report was written. Otherwise false, with `error` set to a
// one-line English message that names the file at fault: a missing or
// damaged file of the study, or a file of the report that cannot be written.
bool WriteReport(const std::string& dir, std::string& error);

// The same with what is asked of it beyond its folder.
bool WriteReport(const std::string& dir, const ReportRequest& request, std::string& error);

// The version that the report's page names, the project's.
const char* ReportVersion();

}  // namespace flarvik::report
