/*
 * Turns a folder into a finished report, or into false and a one-line message. WriteReport tells
 * the kinds of folder apart and hands board sets and searches to their own writers. A plain study
 * is read, its pictures are planned once, and the same plan then drives both the drawing and the
 * page, so the page links to what was drawn. Drawing runs inside the callback of PutReportInPlace,
 * which replaces the old report only after the callback has returned.
 */
#include "report/Report.h"

#include <QApplication>
#include <QDir>
#include <QString>


#include "platform/Exceptions.h"
#include "platform/Version.h"
#include "report/BoardMap.h"
#include "report/Charts.h"
#include "report/ComparisonPage.h"
#include "report/ComparisonReport.h"
#include "study/BoardSet.h"
#include "report/PictureFiles.h"
#include "report/ReportInPlace.h"
#include "report/ReportPage.h"
#include "report/ReportPlan.h"
#include "report/SearchReport.h"
#include "designsearch/SearchFolder.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyFolderReader.h"
#include "study/TemporaryFolders.h"

namespace flarvik::report {

namespace {

void WritePictures(const Study& study, const std::vector<Picture>& pictures, const QString& folder)
{
    for (const Picture& picture : pictures) {
        const QString stem = QString::fromStdString(picture.stem);
        const QString path = folder + "/" + stem;
        // Files are drawn in a temporary folder, but an error message should name the place the
        // user knows, so the shown name has "report/" in front instead of the real path.
        const QString shown = "report/" + stem;
        const QSize size(picture.width, picture.height);
        const QString title = QString::fromStdString(picture.title);
        if (picture.kind == PictureKind::Map) {
            SavePicture(path, shown, size, title,
                        [&](QPainter& painter) { PaintBoardMap(painter, study, picture); });
            continue;
        }
        // SavePicture calls the paint function twice, for the SVG and for the PNG, and does so
        // before it returns. One chart therefore serves both, and capturing it by reference is
        // sound.
        const ChartDrawing chart(study, picture);
        SavePicture(path, shown, size, title, [&chart](QPainter& painter) { chart.Paint(painter); });
    }
}

}  // namespace

const char* ReportVersion()
{
    return ProgramVersion;
}

bool WriteReport(const std::string& dir, std::string& error)
{
    return WriteReport(dir, ReportRequest{}, error);
}

bool WriteReport(const std::string& dir, const ReportRequest& request, std::string& error)
{
    const std::string& reference = request.Reference;
    // Qt Charts' items are graphics widgets: without a QApplication they would crash.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        error = "the report is drawn with Qt Widgets and needs a QApplication";
        return false;
    }
    // This test comes before any look at the reference, because a board set resolves names and
    // labels itself and needs the whole request.
    if (IsBoardSetFolder(dir)) {
        return WriteComparisonReport(dir, request, error);
    }
    if (search::IsSearchFolder(dir)) {
        if (!reference.empty()) {
            error = "--reference: a search is compared with its plan";
            return false;
        }
        return WriteSearchReport(dir, error);
    }
    try {
        const Study study = ReadStudyFolder(dir);
        std::size_t referenceSetting = 0;
        if (!reference.empty()) {
            // The result is an index from 0, not the setting's number, and it stays 0, the first
            // setting, when no reference was asked for.
            const auto found = FindReference(VariantsOf({{std::string(), &study}}), reference);
            if (!found) {
                error = "no setting is numbered '" + reference + "'";
                return false;
            }
            referenceSetting = *found;
        }
        const std::vector<Picture> pictures = PlanPictures(study);
        PutReportInPlace(dir, [&](const QString& folder) {
            WritePictures(study, pictures, folder);
            return ReportPage(study, pictures, FolderName(dir, "badanie"), ReportVersion(), referenceSetting);
        });
        return true;
    } catch (const StudyFolderError& e) {
        error = e.what();
    } catch (const ReportWriteError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the report";
    }
    return false;
}

}  // namespace flarvik::report
