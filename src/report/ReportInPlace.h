#pragma once
// Putting a report into a study folder: its pictures into a new folder put in
// place of DIR/report/, its page through a new file renamed over
// DIR/report.html, so that a link of either name in the folder is replaced,
// never written through.

#include <QString>

#include <functional>
#include <string>

namespace flarvik::report {

// `draw` paints the pictures into the new folder it is given and returns the
// page. Throws ReportWriteError (and whatever `draw` throws, after removing
// the new folder).
void PutReportInPlace(const std::string& dir, const std::function<std::string(const QString& pictures)>& draw);

// The folder's own name, as the repeat command on the page refers to it;
// `unnamed` for a folder that has none ("." or "/").
std::string FolderName(const std::string& dir, const std::string& unnamed);

}  // namespace flarvik::report
