#pragma once
// The report of a study of several boards: DIR/report.html comparing them,
// its pictures in DIR/report/, and each board's own report in its study's
// folder (for a few boards, or when asked).

#include <string>

#include "report/Report.h"

namespace flarvik::report {

// `request.Reference` names the variant the others are measured against
// (its name or its board's label; empty: the first). False with `error` set
// to a one-line message when the folder cannot be read or the report written.
bool WriteComparisonReport(const std::string& dir, const ReportRequest& request, std::string& error);

}  // namespace flarvik::report
