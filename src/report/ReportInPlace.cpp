/*
 * Builds a report beside the old one and swaps it in. The new picture folder is made first and
 * filled by the callback, then takes the place of "report", and the page is written last, so a
 * failure while drawing leaves the old report as it was.
 */
#include "report/ReportInPlace.h"

#include <filesystem>
#include <system_error>

#include "report/PictureFiles.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyFolderError.h"
#include "study/TemporaryFolders.h"

namespace flarvik::report {

void PutReportInPlace(const std::string& dir, const std::function<std::string(const QString& pictures)>& draw)
{
    std::string fresh;
    try {
        fresh = MakeFolderFor(dir, "report");
    } catch (const StudyFolderError&) {
        throw ReportWriteError("report: the folder cannot be made");
    }
    struct Leftover {
        std::string path;
        ~Leftover()
        {
            // Runs on every way out, including an exception from the callback. The error code form
            // keeps a failed removal from throwing inside a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            ForgetTemporaryFolder(path);
        }
    } leftover{fresh};
    const std::string page = draw(QString::fromStdString(fresh));
    try {
        ReplaceFolderEntry(dir, "report", fresh);
    } catch (const StudyFolderError&) {
        throw ReportWriteError("report: the folder cannot be put in place");
    }
    try {
        WriteFolderFile(dir, "report.html", page);
    } catch (const StudyFolderError&) {
        throw ReportWriteError("report.html: cannot be written");
    }
}

std::string FolderName(const std::string& dir, const std::string& unnamed)
{
    std::filesystem::path path(dir);
    // A trailing slash leaves the last part empty: "a/b/" steps back to "a/b" and gives "b".
    if (path.filename().empty()) {
        path = path.parent_path();
    }
    const std::string name = path.filename().string();
    return name.empty() || name == "." ? unnamed : name;
}

}  // namespace flarvik::report
