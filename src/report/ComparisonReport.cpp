/*
 * Reads the studies of all boards in a folder, picks the reference and the variants to draw, and
 * writes the boards' own reports where wanted, before the comparison itself. The pictures are
 * painted next, while their descriptions are gathered in a list, and the page is built last from
 * that list. The studies are owned in one place and everything else points into them, so they must
 * live until the page is done. Expected failures end as a message and a false result.
 */
#include "report/ComparisonReport.h"

#include <QDir>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Exceptions.h"
#include "report/BoardMap.h"
#include "report/ComparisonCharts.h"
#include "report/ComparisonPage.h"
#include "report/PictureFiles.h"
#include "report/ReportInPlace.h"
#include "report/Report.h"
#include "study/BoardSet.h"
#include "study/StudyFolderReader.h"

namespace flarvik::report {

namespace {

// The width asked of both chart size functions; the height follows from the variants, since the
// legend and the rows need room for their names.
constexpr int ChartWidth = 760;

// Brings the layers to one wide integer type so that LayerTop can compare them without caring
// which field they come from. A layer outside the enum counts as 0.
std::int64_t LayerValue(const MapCell& cell, MapLayer layer)
{
    switch (layer) {
    case MapLayer::Deaths: return cell.Deaths;
    case MapLayer::Crushings: return cell.Crushings;
    case MapLayer::Occupancy: return cell.Occupancy;
    case MapLayer::FireArrival: return cell.FireArrival;
    }
    return 0;
}

// The largest value of a layer over the maps of every variant: one colour scale for all.
std::int64_t LayerTop(const std::vector<Variant>& variants, MapLayer layer)
{
    // Starts at zero, so layers with nothing recorded give 0. If one variant peaks at 12 and
    // another at 30, both maps are drawn up to 30 and equal colours mean equal values.
    std::int64_t top = 0;
    for (const Variant& v : variants) {
        for (int r = 0; r < v.study->Info.Rows; ++r) {
            for (int c = 0; c < v.study->Info.Cols; ++c) {
                // Map takes the column before the row, the reverse of the loops' nesting.
                top = std::max(top, LayerValue(v.study->Map(v.setting, c, r), layer));
            }
        }
    }
    return top;
}

// Counts from 1 for the reader: index 0 with "mapa-ogien" gives "mapa-ogien-1".
std::string Stem(const char* kind, std::size_t k)
{
    return std::string(kind) + "-" + std::to_string(k + 1);
}

// Each layer needs a stem of its own, as the variant's number is added to it and two layers
// sharing one would overwrite each other's files.
const char* MapStem(MapLayer layer)
{
    switch (layer) {
    case MapLayer::Deaths: return "mapa-zgony";
    case MapLayer::Crushings: return "mapa-zmiazdzenia";
    case MapLayer::Occupancy: return "mapa-obecnosc";
    case MapLayer::FireArrival: return "mapa-ogien";
    }
    return "mapa";
}

// The layers drawn for every variant: when fire reached each cell only where
// every study recorded it (format 2 on).
std::vector<MapLayer> ComparedLayers(const std::vector<Variant>& variants)
{
    std::vector<MapLayer> layers{MapLayer::Deaths, MapLayer::Occupancy};
    // A single study without the fire layer drops it for all, so that every layer shown can be
    // compared across the variants.
    if (std::all_of(variants.begin(), variants.end(), [](const Variant& v) { return v.study->Info.Format >= 2; })) {
        layers.push_back(MapLayer::FireArrival);
    }
    return layers;
}

}  // namespace

// The order matters: the reference is checked before anything is written, so a mistyped name
// leaves the folder untouched. If a board's own report fails later on, the reports already written
// for earlier boards stay.
bool WriteComparisonReport(const std::string& dir, const ReportRequest& request, std::string& error)
{
    try {
        const std::vector<BoardSetEntry> entries = ReadBoardSetEntries(dir);
        // Held through pointers so that the studies keep their addresses while the vector grows;
        // `input`, `labelled` and the variants all hold raw pointers to them.
        std::vector<std::unique_ptr<Study>> studies;
        ComparisonInput input;
        std::vector<std::pair<std::string, const Study*>> labelled;
        for (const BoardSetEntry& entry : entries) {
            try {
                studies.push_back(std::make_unique<Study>(ReadStudyFolder(entry.Folder)));
            } catch (const StudyFolderError& e) {
                // The reader's message speaks of one study's folder, so the board's path is put in
                // front to show which of them failed.
                throw StudyFolderError(std::string(BoardStudiesFolder) + "/" + entry.Label + "/" + e.what());
            }
            input.boards.push_back({entry.Label, entry.File, studies.back().get()});
            labelled.emplace_back(entry.Label, studies.back().get());
        }
        if (studies.empty()) {
            throw StudyFolderError("study.json: the study lists no board");
        }
        input.variants = VariantsOf(labelled);
        // An empty reference leaves the index at 0, the first variant.
        if (!request.Reference.empty()) {
            const auto found = FindReference(input.variants, request.Reference);
            if (!found) {
                error = "no variant or board is called '" + request.Reference + "'";
                return false;
            }
            input.reference = *found;
        }
        input.drawn = DrawnVariants(input.variants.size(), input.reference);
        // The command of the whole study is the top study.json's; the boards' own name one board each.
        const StudyInfo& first = studies.front()->Info;
        input.program = first.Program + " " + first.Version;
        input.command = BoardSetCommand(dir);

        // One flag decides both whether the reports are written below and whether the page links
        // to them, so the two cannot disagree.
        input.ownReports = request.EveryBoardsReport || entries.size() <= OwnReportLimit;
        for (std::size_t k = 0; k < entries.size() && input.ownReports; ++k) {
            std::string own;
            if (!WriteReport(entries[k].Folder, own)) {
                error = std::string(BoardStudiesFolder) + "/" + entries[k].Label + ": " + own;
                return false;
            }
        }

        PutReportInPlace(dir, [&](const QString& folder) {
            std::vector<Picture> pictures;
            // The picture is taken by value, so moving it into the list leaves the caller's `p`
            // intact. It is recorded after SavePicture returns; if that throws, no description of
            // an unsaved picture is kept.
            const auto save = [&](Picture picture, const PaintFunction& paint) {
                const QString stem = QString::fromStdString(picture.stem);
                SavePicture(folder + "/" + stem, "report/" + stem, QSize(picture.width, picture.height),
                            QString::fromStdString(picture.title), paint);
                pictures.push_back(std::move(picture));
            };
            // The charts and maps show the variants drawn; the tables every one.
            std::vector<Variant> variants;
            // A shorter copy for the charts and the shared scale. Its positions differ from those
            // in input.variants, so an index from one list must not be used in the other.
            for (const std::size_t k : input.drawn) {
                variants.push_back(input.variants[k]);
            }
            // The title admits when only some variants are drawn, say 8 of 20, since the chart may
            // be looked at apart from the page.
            const bool all = variants.size() == input.variants.size();
            const std::optional<double> step = first.StepTime;
            {
                Picture p;
                p.kind = PictureKind::EvacuationCompared;
                p.stem = "porownanie-ewakuacja";
                p.title = all ? std::string("Ewakuacja wszystkich wariantów (średni odsetek uratowanych)")
                              : "Ewakuacja " + std::to_string(variants.size()) + " wariantów z " +
                                    std::to_string(input.variants.size()) + " (średni odsetek uratowanych)";
                // The size is worked out from the same variants that are painted, then used for
                // both the file and the painter, so that the legend fits.
                const QSize size = CurvesSize(variants, ChartWidth);
                p.width = size.width();
                p.height = size.height();
                p.wide = true;
                save(p, [&](QPainter& painter) { PaintCurves(painter, size, p.title, variants, step); });
            }
            for (const auto& [outcome, stem, title] :
                 {std::tuple{Outcome::Deaths, "porownanie-zmarli", "Zmarli w pożarze i zmiażdżeni w przebiegu"},
                  std::tuple{Outcome::ClearTime, "porownanie-czas",
                             "Czas wyjścia wszystkich ocalałych (przebiegi nieucięte)"}}) {
                Picture p;
                p.kind = PictureKind::Histogram;
                p.stem = stem;
                p.title = title;
                const QSize size = SpreadSize(variants, ChartWidth);
                p.width = size.width();
                p.height = size.height();
                // Lambdas could not capture structured bindings before C++20, and support came
                // late in some compilers; a plain copy avoids the matter.
                const Outcome shown = outcome;
                save(p, [&, shown](QPainter& painter) { PaintSpread(painter, size, p.title, variants, shown, step); });
            }
            for (const MapLayer layer : ComparedLayers(variants)) {
                // Found once per layer, ahead of the loop over variants, because it scans every
                // cell of every drawn variant and has to be the same for all of them.
                const std::int64_t top = LayerTop(variants, layer);
                for (const std::size_t k : input.drawn) {
                    const Variant& variant = input.variants[k];
                    Picture p;
                    p.kind = PictureKind::Map;
                    p.setting = variant.setting;
                    p.layer = layer;
                    p.scaleTop = top;
                    // `k` is the index among all variants, so if the first and fifth are drawn the
                    // files end in -1 and -5, and the numbers follow the rows of the page's
                    // tables.
                    p.stem = Stem(MapStem(layer), k);
                    p.title = MapLayerTitle(layer, step.has_value()) + ": " + variant.name;
                    p.width = 640;
                    p.height = 480;
                    const Study& study = *variant.study;
                    save(p, [&study, p](QPainter& painter) { PaintBoardMap(painter, study, p); });
                }
            }
            // Comes last because the page can only show pictures that are already in the list.
            return ComparisonReportPage(input, pictures, ReportVersion());
        });
        return true;
    } catch (const StudyFolderError& e) {
        // Each handler sets the message and falls through to the final false. Exceptions of other
        // types leave the function.
        error = e.what();
    } catch (const ReportWriteError& e) {
        error = e.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the report";
    }
    return false;
}

}  // namespace flarvik::report
