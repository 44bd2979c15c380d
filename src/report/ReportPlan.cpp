/*
 * Decides from a study alone which pictures its report holds, with their order, file stems, Polish
 * titles and pixel sizes; it draws nothing itself. PlanPictures puts the sweep charts first, then
 * one comparison of evacuation curves when there are several settings, then a block of pictures
 * for each drawn setting. SpreadChoice thins long lists evenly: DrawnSettings uses it for the
 * settings of a study, DrawnVariants for the variants of a comparison. The title functions turn
 * measures, map layers, figures and exit columns into words for the page and the charts.
 */
#include "report/ReportPlan.h"

#include <algorithm>

#include "report/TimeScale.h"
#include "study/SettingsCatalogue.h"

namespace flarvik::report {

namespace {

// The measure's part of a file stem. A measure without a case of its own gives "other", and two of
// those charted for one setting would share a stem, so a new charted measure needs its own case.
std::string MeasureStem(Measure measure)
{
    switch (measure) {
    case Measure::Dead: return "dead";
    case Measure::Crushed: return "crushed";
    case Measure::Rescued: return "rescued";
    case Measure::EvacuationTime: return "evacuation-time";
    default: return "other";
    }
}

std::string LayerStem(MapLayer layer)
{
    switch (layer) {
    case MapLayer::Deaths: return "deaths";
    case MapLayer::Crushings: return "crushings";
    case MapLayer::Occupancy: return "occupancy";
    case MapLayer::FireArrival: return "fire-arrival";
    }
    return {};
}

// A map's cells are square and fill about 560 pixels along the longer side.
void SizeMap(Picture& picture, const Study& study)
{
    // The longer side decides the cell and must be above zero, being the divisor. A board of 10
    // columns and 20 rows gets 560 / 20 = 28 pixels a cell and a picture of 450 × 630. The clamp
    // lets a map leave the 560 pixels: 300 cells at the least size of 3 take 900, and 10 cells at
    // the greatest size of 40 take 400.
    const int cell = std::clamp(560 / std::max(study.Info.Cols, study.Info.Rows), 3, 40);
    picture.width = study.Info.Cols * cell + 170;  // the colour scale at the right
    picture.height = std::max(study.Info.Rows * cell + 70, 370);  // room for the scale and its key
}

}  // namespace

std::vector<std::size_t> SpreadChoice(std::size_t count, std::size_t limit)
{
    std::vector<std::size_t> chosen;
    if (count <= limit) {
        for (std::size_t k = 0; k < count; ++k) {
            chosen.push_back(k);
        }
        return chosen;
    }
    for (std::size_t k = 0; k < limit; ++k) {
        // Here count - 1 is at least limit, so the rounded-down positions still grow by one or
        // more and none repeats. With count 20 and limit 16 they run 0, 1, 2, 3, 5 and on to 15 *
        // 19 / 15 = 19. A limit of 1 picks position 0, which also avoids dividing by limit - 1 =
        // 0; a limit of 0 picks nothing.
        chosen.push_back(limit < 2 ? 0 : k * (count - 1) / (limit - 1));
    }
    return chosen;
}

std::vector<std::size_t> DrawnVariants(std::size_t count, std::size_t reference)
{
    std::vector<std::size_t> drawn = SpreadChoice(count, static_cast<std::size_t>(DrawnSettingLimit));
    // A reference outside 0 .. count-1 is ignored. When count is within the limit every position
    // is drawn and the search finds the reference, so the code below runs only on a full list of
    // 16, whose inner part is not empty. The binary search relies on SpreadChoice giving ascending
    // positions.
    if (reference >= count || std::binary_search(drawn.begin(), drawn.end(), reference)) {
        return drawn;
    }
    // The reference takes the place of the nearest one chosen inside the
    // spread; the first and the last stay.
    const auto distance = [reference](std::size_t k) { return k > reference ? k - reference : reference - k; };
    *std::min_element(drawn.begin() + 1, drawn.end() - 1,
                      [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); }) = reference;
    // With 31 variants the spread is 0, 2, 4 and on to 30. For reference 5 both 4 and 6 are one
    // away, the first of them gives way, and the list reads 0, 2, 5, 6 and on.
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

std::vector<int> DrawnSettings(const Study& study)
{
    std::vector<int> drawn;
    for (const std::size_t k :
         SpreadChoice(static_cast<std::size_t>(study.SettingCount()), static_cast<std::size_t>(DrawnSettingLimit))) {
        drawn.push_back(static_cast<int>(k) + 1);
    }
    return drawn;
}

bool AllSettingsDrawn(const Study& study)
{
    return study.SettingCount() <= DrawnSettingLimit;
}

std::vector<Picture> PlanPictures(const Study& study)
{
    std::vector<Picture> pictures;
    const TimeScale time(study);
    const bool seconds = time.Seconds();
    const auto& sweep = study.Info.Sweeps;
    for (std::size_t a = 0; a < sweep.size(); ++a) {
        for (const Measure measure : ChartedMeasures) {
            Picture p;
            p.kind = PictureKind::Sweep;
            p.axis = a;
            p.measure = measure;
            p.stem = "sweep-" + SweepAxisName(sweep[a]) + "-" + MeasureStem(measure);
            p.title = MeasureTitle(measure, seconds) + " a " + SettingTitle(*sweep[a].Row);
            pictures.push_back(p);
        }
    }
    if (study.SettingCount() > 1) {
        Picture p;
        p.kind = PictureKind::EvacuationCompared;
        p.stem = "evacuation-compared";
        p.title = AllSettingsDrawn(study)
                      ? "Krzywe ewakuacji wszystkich ustawień (średnia)"
                      : "Krzywe ewakuacji " + std::to_string(DrawnSettingLimit) + " ustawień z " +
                            std::to_string(study.SettingCount()) + " (średnia)";
        p.width = 820;
        p.height = 460;
        p.wide = true;
        pictures.push_back(p);
    }
    for (const int s : DrawnSettings(study)) {
        const std::string prefix = "setting-" + std::to_string(s) + "-";
        // One Picture serves the whole block: each step changes only the fields that differ and
        // pushes a copy. The setting carries over to every kind, and the 640 × 400 size set after
        // the statistics to the histograms, so moving a step means checking which fields it
        // inherits.
        Picture p;
        p.setting = s;
        p.kind = PictureKind::Statistics;
        p.stem = prefix + "statistics";
        p.title = "Statystyki w kolejnych pokoleniach (średnia, pasmo 5.–95. centyla)";
        p.width = 820;
        p.height = 440;
        p.wide = true;
        pictures.push_back(p);
        p.width = 640;
        p.height = 400;
        p.wide = false;
        p.kind = PictureKind::Evacuation;
        p.stem = prefix + "evacuation";
        p.title = "Krzywa ewakuacji: odsetek uratowanych z ludzi na początku";
        // A curve that ends at the last generation must not read as an
        // evacuation that ended there.
        if (const int censored = HeadlineOf(study.RunsOf(s)).censored; censored > 0) {
            p.title += " (" + std::to_string(censored) + " z " + std::to_string(study.Info.Runs) +
                       (seconds ? " przebiegów uciętych po " + time.Text(study.Info.Generations, 1) + " s"
                                : " przebiegów uciętych w pokoleniu " + std::to_string(study.Info.Generations)) +
                       " z ludźmi na planszy: ich ewakuacja trwała dalej)";
        }
        pictures.push_back(p);
        for (const Measure measure : ChartedMeasures) {
            p.kind = PictureKind::Histogram;
            p.measure = measure;
            p.stem = prefix + "histogram-" + MeasureStem(measure);
            p.title = "Rozkład w przebiegach: " + MeasureTitle(measure, seconds);
            pictures.push_back(p);
        }
        for (const MapLayer layer : {MapLayer::Deaths, MapLayer::Crushings, MapLayer::Occupancy, MapLayer::FireArrival}) {
            if (layer == MapLayer::FireArrival && study.Info.Format < 2) {
                continue;  // format 1 did not record it
            }
            // A copy, so that the size set by SizeMap stays with the map and the exits chart below
            // still has the width of 640.
            Picture map = p;
            map.kind = PictureKind::Map;
            map.layer = layer;
            map.stem = prefix + "map-" + LayerStem(layer);
            map.title = "Mapa: " + MapLayerTitle(layer, seconds);
            SizeMap(map, study);
            pictures.push_back(map);
        }
        if (study.ExitColumns.empty()) {
            continue;  // the page says that the board has no exits
        }
        p.kind = PictureKind::Exits;
        p.stem = prefix + "exits";
        p.title = "Uratowani przez każde wyjście (średnio na przebieg)";
        // The height grows by 28 pixels for each exit column: 10 exits give 400, up to 4 stay at
        // 240, and from 28 on it stops at 900.
        p.height = std::clamp(120 + 28 * static_cast<int>(study.ExitColumns.size()), 240, 900);
        pictures.push_back(p);
    }
    return pictures;
}

std::string MeasureTitle(Measure measure, bool seconds)
{
    // Only the four measures that are times change their title with the unit; the others leave
    // this switch and take the common title below.
    if (seconds) {
        switch (measure) {
        case Measure::EvacuationTime: return "Czas ewakuacji [s] (chwila ostatniego ratunku)";
        case Measure::Rescued50: return "Czas do 50 % uratowanych [s]";
        case Measure::Rescued90: return "Czas do 90 % uratowanych [s]";
        case Measure::Cleared: return "Czas do pustej planszy [s]";
        default: break;
        }
    }
    switch (measure) {
    case Measure::Dead: return StatisticTitle(GenerationFigure::Dead);
    case Measure::Crushed: return StatisticTitle(GenerationFigure::Crushed);
    case Measure::Rescued: return StatisticTitle(GenerationFigure::Rescued);
    case Measure::EvacuationTime: return "Czas ewakuacji (pokolenie ostatniego ratunku)";
    case Measure::PeopleStart: return "Ludzie na początku";
    case Measure::Left: return "Pozostali na planszy";
    case Measure::Rescued50: return "Pokolenie 50 % uratowanych";
    case Measure::Rescued90: return "Pokolenie 90 % uratowanych";
    case Measure::Cleared: return "Pokolenie pustej planszy";
    }
    return {};
}

std::string MapLayerTitle(MapLayer layer, bool seconds)
{
    if (seconds && layer == MapLayer::FireArrival) {
        return "kiedy dotarł ogień (s, mediana przebiegów)";
    }
    switch (layer) {
    case MapLayer::Deaths: return "gdzie ludzie zmarli w pożarze";
    case MapLayer::Crushings: return "gdzie ludzie zostali zmiażdżeni";
    case MapLayer::Occupancy: return "obecność ludzi (pokolenia z człowiekiem na polu)";
    case MapLayer::FireArrival: return "kiedy dotarł ogień (pokolenie, mediana przebiegów)";
    }
    return {};
}

std::string StatisticTitle(GenerationFigure figure)
{
    switch (figure) {
    case GenerationFigure::People: return "Liczba ludzi na planszy";
    case GenerationFigure::Dead: return "Liczba ludzi zmarlych w pożarze";
    case GenerationFigure::Crushed: return "Liczba ludzi zmarłych z zagniecenia";
    case GenerationFigure::Rescued: return "Liczba uratowanych ludzi";
    case GenerationFigure::Burning: return "Płonące pola";
    case GenerationFigure::InFire: return "Ludzie w ogniu";
    }
    return {};
}

std::string ExitLabel(const std::string& column)
{
    // For exit_top_12_14 the name is top_12_14; the loop takes off top_, leaves 12_14 and turns
    // the first underscore into a dash. A single cell such as exit_left_3 has no underscore left
    // and gives "lewo 3".
    std::string name = column.starts_with("exit_") ? column.substr(5) : column;
    static const std::pair<const char*, const char*> Sides[] = {
        {"top_", "góra "}, {"right_", "prawo "}, {"bottom_", "dół "}, {"left_", "lewo "}};
    for (const auto& [side, polish] : Sides) {
        const std::string prefix = side;
        if (!name.starts_with(prefix)) {
            continue;
        }
        std::string cells = name.substr(prefix.size());
        const std::size_t blank = cells.find('_');
        if (blank != std::string::npos) {
            cells.replace(blank, 1, "–");
        }
        return polish + cells;
    }
    return name;
}

}  // namespace flarvik::report
