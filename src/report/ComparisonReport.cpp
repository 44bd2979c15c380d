#include "report/ComparisonReport.h"

#include <QDir>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>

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

constexpr int ChartWidth = 760;

std::int64_t LayerValue(const MapCell& cell, MapLayer layer)
{
    switch (layer) {
    case MapLayer::Deaths: return cell.Deaths;
    case MapLayer::Crushings: return cell.Crushings;
    case MapLayer::Occupancy: return cell.Occupancy;
    }
    return 0;
}

// The largest value of a layer over the maps of every variant: one colour scale for all.
std::int64_t LayerTop(const std::vector<Variant>& variants, MapLayer layer)
{
    std::int64_t top = 0;
    for (const Variant& v : variants) {
        for (int r = 0; r < v.study->Info.Rows; ++r) {
            for (int c = 0; c < v.study->Info.Cols; ++c) {
                top = std::max(top, LayerValue(v.study->Map(v.setting, c, r), layer));
            }
        }
    }
    return top;
}

std::string Stem(const char* kind, std::size_t k)
{
    return std::string(kind) + "-" + std::to_string(k + 1);
}

}  // namespace

bool WriteComparisonReport(const std::string& dir, const std::string& reference, std::string& error)
{
    try {
        const std::vector<BoardSetEntry> entries = ReadBoardSetEntries(dir);
        std::vector<std::unique_ptr<Study>> studies;
        ComparisonInput input;
        std::vector<std::pair<std::string, const Study*>> labelled;
        for (const BoardSetEntry& entry : entries) {
            try {
                studies.push_back(std::make_unique<Study>(ReadStudyFolder(entry.Folder)));
            } catch (const StudyFolderError& e) {
                throw StudyFolderError(std::string(BoardStudiesFolder) + "/" + entry.Label + "/" + e.what());
            }
            input.boards.push_back({entry.Label, entry.File, studies.back().get()});
            labelled.emplace_back(entry.Label, studies.back().get());
        }
        if (studies.empty()) {
            throw StudyFolderError("study.json: the study lists no board");
        }
        input.variants = VariantsOf(labelled);
        if (!reference.empty()) {
            const auto found = FindReference(input.variants, reference);
            if (!found) {
                error = "no variant or board is called '" + reference + "'";
                return false;
            }
            input.reference = *found;
        }
        // The command of the whole study is the top study.json's; the boards' own name one board each.
        const StudyInfo& first = studies.front()->Info;
        input.program = first.Program + " " + first.Version;
        input.command = BoardSetCommand(dir);

        for (const BoardSetEntry& entry : entries) {
            std::string own;
            if (!WriteReport(entry.Folder, own)) {
                error = std::string(BoardStudiesFolder) + "/" + entry.Label + ": " + own;
                return false;
            }
        }

        PutReportInPlace(dir, [&](const QString& folder) {
            std::vector<Picture> pictures;
            const auto save = [&](Picture picture, const PaintFunction& paint) {
                const QString stem = QString::fromStdString(picture.stem);
                SavePicture(folder + "/" + stem, "report/" + stem, QSize(picture.width, picture.height),
                            QString::fromStdString(picture.title), paint);
                pictures.push_back(std::move(picture));
            };
            const std::vector<Variant>& variants = input.variants;
            const std::optional<double> step = first.StepTime;
            {
                Picture p;
                p.kind = PictureKind::EvacuationCompared;
                p.stem = "porownanie-ewakuacja";
                p.title = "Ewakuacja wszystkich wariantów (średni odsetek uratowanych)";
                const QSize size = CurvesSize(variants, ChartWidth);
                p.width = size.width();
                p.height = size.height();
                p.wide = true;
                save(p, [&](QPainter& painter) { PaintCurves(painter, size, p.title, variants); });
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
                const Outcome shown = outcome;
                save(p, [&, shown](QPainter& painter) { PaintSpread(painter, size, p.title, variants, shown, step); });
            }
            for (const MapLayer layer : {MapLayer::Deaths, MapLayer::Occupancy}) {
                const std::int64_t top = LayerTop(variants, layer);
                for (std::size_t k = 0; k < variants.size(); ++k) {
                    Picture p;
                    p.kind = PictureKind::Map;
                    p.setting = variants[k].setting;
                    p.layer = layer;
                    p.scaleTop = top;
                    p.stem = Stem(layer == MapLayer::Deaths ? "mapa-zgony" : "mapa-obecnosc", k);
                    p.title = MapLayerTitle(layer) + ": " + variants[k].name;
                    p.width = 640;
                    p.height = 480;
                    const Study& study = *variants[k].study;
                    save(p, [&study, p](QPainter& painter) { PaintBoardMap(painter, study, p); });
                }
            }
            return ComparisonReportPage(input, pictures, ReportVersion());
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
