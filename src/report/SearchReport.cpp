/*
 * Turns a search folder into a report: reads the folder, saves a picture for each drawn row, adds
 * the frame strip if there are values for it, and builds the page from the list of saved pictures.
 * The work runs in a callback that gets the place for the pictures and returns the page's text.
 * Reading comes first, so a folder that cannot be read fails before the callback starts. The
 * expected failures arrive as exceptions and become the error message here.
 */
#include "report/SearchReport.h"

#include <QPainter>
#include <QString>

#include <algorithm>

#include "report/PictureFiles.h"
#include "report/Report.h"
#include "report/ReportInPlace.h"
#include "report/SearchPage.h"
#include "report/SearchPictures.h"

namespace flarvik::report {

namespace {

// A picture of the plan `width` wide with room for a title and a key.
Picture PlanPicture(const BoardText& plan, int width, int extra, int maxCell)
{
    // The width is fixed and the height follows from the cell. A board of 60 x 40 at width 520
    // gives a cell of 8 and a height of 36 + 320 + 48 = 404.
    Picture p;
    const int cell = std::clamp((width - extra - 24) / plan.cols, 1, maxCell);
    p.width = width;
    p.height = 36 + plan.rows * cell + 48;
    return p;
}

FrameValues FrameValuesOf(const search::SearchFolder& folder)
{
    FrameValues values(static_cast<std::size_t>(folder.Plan.cols * folder.Plan.rows));
    for (const search::RankingRow& row : folder.Ranking) {
        if (row.Kind != search::ChangeKindName(search::ChangeKind::AddExit)) {
            continue;
        }
        for (const search::CellPos& p : row.Cells) {
            // Column by column, the order in which PaintFrameStrip reads the values. An exit of
            // several cells gives its mean to each of them.
            std::optional<double>& v = values[static_cast<std::size_t>(p.Col * folder.Plan.rows + p.Row)];
            // The first row to reach a cell sets its value, so a lone -0.2 stays -0.2 instead of
            // rising to 0; a later 0.3 replaces it.
            v = std::max(v.value_or(row.Against[0].Mean), row.Against[0].Mean);
        }
    }
    return values;
}

}  // namespace

bool WriteSearchReport(const std::string& dir, std::string& error)
{
    try {
        const search::SearchFolder folder = search::ReadSearchFolder(dir);
        PutReportInPlace(dir, [&](const QString& pictures) {
            std::vector<Picture> drawn;
            const auto save = [&](Picture picture, const PaintFunction& paint) {
                const QString stem = QString::fromStdString(picture.stem);
                SavePicture(pictures + "/" + stem, "report/" + stem, QSize(picture.width, picture.height),
                            QString::fromStdString(picture.title), paint);
                // Moved from last, after its stem, size and title have been used. The order of the
                // calls becomes the order of the pictures that the page expects: drawn rows first,
                // then the strip.
                drawn.push_back(std::move(picture));
            };
            std::size_t k = 0;
            for (const search::RankingRow* row : DrawnRows(folder)) {
                Picture p = PlanPicture(folder.Plan, 520, 0, 14);
                p.stem = "zmiana-" + std::to_string(++k);
                const auto changes = folder.Changes.find(row->Candidate);
                const std::vector<search::Change> none;
                // A candidate without recorded changes is drawn as the bare plan. The reference
                // may point to `none`, which lives for this round of the loop, so the painting
                // must be done by then.
                const std::vector<search::Change>& made = changes == folder.Changes.end() ? none : changes->second;
                p.title = std::to_string(k) + ". " + ChangeKindWords(row->Kind) + ": " + ChangeWhere(made);
                save(p, [&folder, &made, p](QPainter& painter) { PaintChangedPlan(painter, folder.Plan, made, p); });
            }
            const FrameValues values = FrameValuesOf(folder);
            // With no added exit in the ranking the strip is left out.
            if (std::any_of(values.begin(), values.end(),
                            [](const std::optional<double>& v) { return v.has_value(); })) {
                Picture p = PlanPicture(folder.Plan, 760, 150, 20);
                // The strip's legend can reach down to 40 + 200 + 30 + 27 = 297 pixels, so a low
                // board still needs this height.
                p.height = std::max(p.height, 300);
                p.wide = true;
                p.stem = "pasek-wyjsc";
                p.title = "Uratowane życia na przebieg przy nowym wyjściu w danym miejscu ściany zewnętrznej";
                save(p, [&folder, &values, p](QPainter& painter) { PaintFrameStrip(painter, folder.Plan, values, p); });
            }
            return SearchReportPage(folder, drawn, FolderName(dir, "wyszukiwanie"), ReportVersion());
        });
        return true;
    } catch (const StudyFolderError& e) {
        // The three kinds of failure caught here become a message; any other exception passes on
        // to the caller.
        error = e.what();
    } catch (const ReportWriteError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the report";
    }
    return false;
}

}  // namespace flarvik::report
