#pragma once
// The report of a search folder: DIR/report.html with the ranking and its
// pictures in DIR/report/.

#include <string>

namespace flarvik::report {

// False with `error` set to a one-line message when the folder cannot be
// read or the report written.
bool WriteSearchReport(const std::string& dir, std::string& error);

}  // namespace flarvik::report
