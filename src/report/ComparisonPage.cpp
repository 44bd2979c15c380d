/*
 * Turns the compared variants into Polish HTML, built up as plain strings. ComparisonReportPage
 * lays out the whole page in order, and ComparisonSection produces the part with verdicts and
 * tables, which can also stand on its own. The table builders get their figures from the variants'
 * runs and hand them to small cell formatters, which decide how a missing value, an interval and a
 * unit look. Nothing is written to disk and no state is kept between calls. The caller must supply
 * a valid reference index, at least one board and studies that stay alive during the call.
 */
#include "report/ComparisonPage.h"

#include <algorithm>

#include "report/ReportPage.h"
#include "report/TimeScale.h"
#include "study/SettingsCatalogue.h"

namespace flarvik::report {

namespace {

// Short because nearly every piece of text that comes from names, files or commands passes through
// it before it is joined to the markup. Text that already holds tags must not go through it, or
// the tags would show as text.
std::string E(const std::string& text)
{
    return EscapeHtml(text);
}

// Expects a share from 0 to 1: a mean of 0.425 with an interval from 0.4 to 0.45 becomes 42.5 %
// over a smaller 40 to 45 %.
std::string Percent(const MeanInterval& m)
{
    // No run gave a value, so a dash is shown; a zero would read as a measured result.
    if (m.count == 0) {
        return "—";
    }
    std::string cell = PolishNumber(100 * m.mean, 1) + " %";
    // One run has no spread to estimate, and runs that all agree give an interval of no width. In
    // both cases the mean stands alone.
    if (m.count > 1 && m.high > m.low) {
        cell += "<br><span class=\"note\">" + PolishNumber(100 * m.low, 1) + " – " + PolishNumber(100 * m.high, 1) +
                " %</span>";
    }
    return cell;
}

// The same layout as Percent for counts and times. `scale` multiplies the mean and both ends
// alike, so the interval stays right when generations become seconds: a mean of 120 generations at
// 0.5 s a step shows as 60.
std::string Count(const MeanInterval& m, double scale = 1.0)
{
    if (m.count == 0) {
        return "—";
    }
    std::string cell = PolishNumber(m.mean * scale, 1);
    if (m.count > 1 && m.high > m.low) {
        cell += "<br><span class=\"note\">" + PolishNumber(m.low * scale, 1) + " – " + PolishNumber(m.high * scale, 1) +
                "</span>";
    }
    return cell;
}

// Runs in which the outcome has no value are left out, not counted as zero, so the result's
// `count` may be smaller than the number of runs. With no value at all the cell ends up as a dash,
// provided the count is then 0.
MeanInterval MeanOf(std::span<const RunRow> runs, Outcome outcome)
{
    std::vector<double> values;
    for (const RunRow& run : runs) {
        if (const auto v = OutcomeOf(run, outcome)) {
            values.push_back(*v);
        }
    }
    MeanInterval m = MeanWithConfidence95(values);
    m.low = std::max(m.low, 0.0);  // counts and times are never below zero
    return m;
}

// Must follow the same `stepTime` as the scale used for the figures beneath the heading, or the
// unit and the numbers would disagree.
std::string TimeUnit(std::optional<double> stepTime)
{
    return stepTime ? "s" : "pokolenia";
}

// The variants' headline figures, a row each.
std::string VariantsTable(const std::vector<Variant>& variants, std::size_t reference, std::optional<double> step)
{
    // Without a step time the factor 1 leaves the times in generations, which is the unit TimeUnit
    // then names.
    const double scale = step ? *step : 1.0;
    std::string page = "<table class=\"variants\"><tr><th class=\"name\">Wariant</th><th>Uratowani</th>"
                       "<th>Zmarli w pożarze i zmiażdżeni</th><th>Zmarli w pożarze</th><th>Zmiażdżeni</th>"
                       "<th>Czas wyjścia wszystkich ocalałych [" +
                       TimeUnit(step) + "]</th><th>Przebiegi ucięte</th></tr>\n";
    for (std::size_t k = 0; k < variants.size(); ++k) {
        const Variant& v = variants[k];
        // Computed once per row; the shares, the clear time and the count of cut runs all come
        // from it, while the two head counts are averaged separately by MeanOf.
        const Headline h = HeadlineOf(v.Runs());
        // The time cell also says how many runs it rests on, because runs that were cut off have
        // no clear time. With 100 runs of which 20 were cut and 80 cleared, it reads 80 of 100 and
        // the last column 20 of 100.
        page += "<tr><td class=\"name\">" + E(v.name) +
                (k == reference ? " <span class=\"note\">(odniesienie)</span>" : "") + "</td><td>" +
                Percent(h.rescuedShare) + "</td><td>" + Percent(h.deadShare) + "</td><td>" +
                Count(MeanOf(v.Runs(), Outcome::Dead)) + "</td><td>" + Count(MeanOf(v.Runs(), Outcome::Crushed)) +
                "</td><td>" + Count(h.clearTime, scale) + "<br><span class=\"note\">w " +
                std::to_string(h.clearTime.count) + " z " + std::to_string(h.runs) + "</span></td><td>" +
                std::to_string(h.censored) + " z " + std::to_string(h.runs) + "</td></tr>\n";
    }
    page += "</table>\n<p class=\"note\">Odsetki ludzi, którzy na początku stali na otwartych polach wnętrza; "
            "liczby ludzi średnio na przebieg; pod każdą wartością 95 % przedział ufności średniej. Czas wyjścia "
            "wszystkich ocalałych tylko z przebiegów, które skończyły się bez ludzi na planszy; przebiegi ucięte "
            "(ktoś został na planszy po ostatnim pokoleniu) są policzone w ostatniej kolumnie.</p>\n";
    return page;
}

// Stacks the mean difference, its interval, the judgement and the number of pairs in one cell.
// Unlike Count, it shows the interval even when it has no width, and it does not cut the low end
// at zero, since a difference may well be negative.
std::string DifferenceCell(const PairedDifference& paired, double scale)
{
    const MeanInterval& d = paired.difference;
    if (d.count == 0) {
        return "—";
    }
    // The plus is added by hand to a positive mean, so that more and less than the reference can
    // be told apart at a glance. The ends of the interval get no plus. The judgement is taken from
    // the unscaled difference, which a positive scale cannot change.
    std::string cell = (d.mean > 0 ? "+" : "") + PolishNumber(d.mean * scale, 2) + "<br><span class=\"note\">" +
                       PolishNumber(d.low * scale, 2) + " – " + PolishNumber(d.high * scale, 2) + "<br>" +
                       (paired.Distinguishable() ? "istotna" : "nie do odróżnienia od zera") + "<br>" +
                       std::to_string(d.count) + " par";
    // Pairs that could not be compared are mentioned only when there are some, so a full
    // comparison stays short.
    if (paired.left > 0) {
        cell += ", " + std::to_string(paired.left) + " pominiętych";
    }
    return cell + "</span>";
}

// Rows are the variants other than the reference, columns the compared outcomes. The heading and
// every row walk ComparedOutcomes in the same order, which is what keeps the cells under their
// titles.
std::string DifferencesTable(const std::vector<Variant>& variants, std::size_t reference, std::optional<double> step)
{
    std::string page = "<table class=\"differences\"><tr><th class=\"name\">Wariant</th>";
    for (const Outcome outcome : ComparedOutcomes) {
        page += "<th>" + E(OutcomeTitle(outcome)) +
                (outcome == Outcome::ClearTime ? " [" + TimeUnit(step) + "]" : std::string(" [ludzie]")) + "</th>";
    }
    page += "</tr>\n";
    for (std::size_t k = 0; k < variants.size(); ++k) {
        // Measured against itself the reference would give nothing but zeros.
        if (k == reference) {
            continue;
        }
        page += "<tr><td class=\"name\">" + E(variants[k].name) + "</td>";
        for (const Outcome outcome : ComparedOutcomes) {
            // The condition reads as (clear time and step set), then the choice: only the time is
            // turned into seconds. Scaling the other outcomes would falsify numbers of people.
            const double scale = outcome == Outcome::ClearTime && step ? *step : 1.0;
            page +=
                "<td>" + DifferenceCell(PairedDifferenceOf(variants[k], variants[reference], outcome), scale) + "</td>";
        }
        page += "</tr>\n";
    }
    page += "</table>\n<p class=\"note\">Różnica wariant minus " + E(variants[reference].name) +
            ", policzona przebieg po przebiegu na tym samym ziarnie, średnio na parę, pod nią 95 % przedział "
            "ufności średniej różnicy (rozkład t Studenta). Różnica jest istotna, gdy przedział nie obejmuje zera. "
            "Czas wyjścia porównany tylko w parach, w których w obu przebiegach wszyscy ocaleni wyszli; pozostałe "
            "pary są pominięte.</p>\n";
    return page;
}

// Every setting of every variant, so that the short names need no more.
std::string SettingsTable(const std::vector<Variant>& variants)
{
    std::string page = "<table class=\"settings\"><tr><th class=\"name\">Wariant</th><th class=\"name\">Plansza</th>"
                       "<th>Ustawienie</th>";
    // The heading and the rows below both go through WindowSettingRows(), so a setting added there
    // gains its column and its cells together.
    for (const SettingRow& row : WindowSettingRows()) {
        page += "<th>" + E(row.Column) + "</th>";
    }
    page += "</tr>\n";
    for (const Variant& v : variants) {
        page += "<tr><td class=\"name\">" + E(v.name) + "</td><td class=\"name\">" +
                E(v.board.empty() ? std::string("—") : v.board) + "</td><td>" + std::to_string(v.setting) + "</td>";
        // Settings are numbered from 1 while the vector starts at 0, so setting 1 is read from
        // index 0. A setting of 0 would wrap round to a huge index.
        const StudySetting& values = v.study->Info.Settings[static_cast<std::size_t>(v.setting - 1)];
        for (const SettingRow& row : WindowSettingRows()) {
            page += "<td>" + SettingValueText(row, row.Get(values)) + "</td>";
        }
        page += "</tr>\n";
    }
    return page + "</table>\n";
}

// Mean rescues per run through each exit of each variant's board.
std::string ExitsTable(const std::vector<Variant>& variants)
{
    // One cell lists all exits of a variant, since the exits come from that variant's own study
    // and boards need not share them; fixed columns per exit would not fit.
    std::string page = "<table class=\"exits\"><tr><th class=\"name\">Wariant</th><th class=\"name\">"
                       "Uratowani przez wyjście (średnio na przebieg)</th></tr>\n";
    for (const Variant& v : variants) {
        const std::vector<std::string>& columns = v.study->ExitColumns;
        const std::vector<double> means = MeanExitRescues(v.Runs(), columns.size());
        std::string cells;
        // MeanExitRescues returns one mean per requested exit, so column and mean share an index;
        // the second bound guards the access should that change.
        for (std::size_t e = 0; e < columns.size() && e < means.size(); ++e) {
            cells += (cells.empty() ? "" : "; ") + E(ExitLabel(columns[e])) + ": " + PolishNumber(means[e], 2);
        }
        page += "<tr><td class=\"name\">" + E(v.name) + "</td><td class=\"name\">" +
                (cells.empty() ? std::string("brak wyjść") : cells) + "</td></tr>\n";
    }
    return page + "</table>\n";
}

// The links are relative to the page and expect both an SVG and a PNG under the same stem in
// report/. The stem goes in as it stands, so it must stay plain letters, digits and hyphens. Width
// and height are given so the browser can reserve the space before the picture loads.
std::string Figure(const Picture& p)
{
    const std::string svg = "report/" + p.stem + ".svg";
    const std::string png = "report/" + p.stem + ".png";
    return std::string(p.wide ? "<figure class=\"wide\">" : "<figure>") + "<a href=\"" + svg + "\"><img src=\"" + svg +
           "\" width=\"" + std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) + "\" alt=\"" +
           E(p.title) + "\"></a><figcaption>" + E(p.title) + " · <a href=\"" + png +
           "\">PNG</a></figcaption></figure>\n";
}

}  // namespace

// Looks through all names before any board label, so an exact variant name wins even when an
// earlier variant's board is called the same. Among the variants of one board the first in the
// list is taken.
std::optional<std::size_t> FindReference(const std::vector<Variant>& variants, const std::string& name)
{
    for (std::size_t k = 0; k < variants.size(); ++k) {
        if (variants[k].name == name) {
            return k;
        }
    }
    for (std::size_t k = 0; k < variants.size(); ++k) {
        // The check for an empty label keeps an empty `name` from matching a variant that has no
        // board.
        if (!variants[k].board.empty() && variants[k].board == name) {
            return k;
        }
    }
    return std::nullopt;
}

// `reference` is used as an index without a check, so it must be below variants.size(); the list
// may not be empty.
std::string ComparisonSection(const std::vector<Variant>& variants, std::size_t reference,
                              std::optional<double> stepTime)
{
    std::string page =
        "<h3>Wnioski względem wariantu " + E(variants[reference].name) + "</h3>\n<ul class=\"verdicts\">\n";
    for (std::size_t k = 0; k < variants.size(); ++k) {
        if (k == reference) {
            continue;
        }
        for (const Outcome outcome : ComparedOutcomes) {
            // DifferencesTable calls PairedDifferenceOf with the same arguments in the same order,
            // variant first and reference second. Swapping them in one place would make the
            // sentences contradict the signs in the table.
            const PairedDifference paired = PairedDifferenceOf(variants[k], variants[reference], outcome);
            page += "<li>" + E(VerdictSentence(variants[k], paired, outcome, stepTime)) + "</li>\n";
        }
    }
    page += "</ul>\n<h3>Warianty</h3>\n" + VariantsTable(variants, reference, stepTime);
    page += "<h3>Różnice względem wariantu " + E(variants[reference].name) + " na tych samych ziarnach</h3>\n" +
            DifferencesTable(variants, reference, stepTime);
    return page;
}

std::string ComparisonReportPage(const ComparisonInput& input, const std::vector<Picture>& pictures,
                                 const std::string& version)
{
    // The lead states generations, runs, seeds and the number of settings from the first board
    // alone, so it holds for the page only when all boards were studied alike. At least one board
    // is required here.
    const StudyInfo& info = input.boards.front().study->Info;
    // The seeds run on from the first, and both ends are shown: from seed 1 with 100 runs the last
    // is 1 + 99 = 100.
    const std::uint32_t lastSeed = info.FirstSeed + static_cast<std::uint32_t>(info.Runs - 1);
    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Raport badania: porównanie wariantów</title>\n<style>" +
            std::string(ReportPageStyle()) +
            "</style>\n</head>\n<body>\n<h1>Raport badania: porównanie wariantów</h1>\n";
    page += "<p class=\"lead\">" + std::to_string(input.boards.size()) + " plansz, " +
            std::to_string(info.Settings.size()) + " ustawień, " + std::to_string(input.variants.size()) +
            " wariantów; " + std::to_string(info.Generations) + " pokoleń" +
            (info.StepTime ? " (" + TimeScale(info.StepTime).Text(info.Generations, 1) + " s)" : std::string()) +
            ", " + std::to_string(info.Runs) +
            " przebiegów każdego wariantu na tych samych ziarnach " + std::to_string(info.FirstSeed) + " do " +
            std::to_string(lastSeed) + ".</p>\n";
    page += "<nav><a href=\"#porownanie\">Porównanie</a><a href=\"#wykresy\">Wykresy</a><a href=\"#mapy\">Mapy</a>"
            "<a href=\"#warianty\">Ustawienia wariantów</a><a href=\"#badanie\">Badanie</a></nav>\n";

    // The same StepTime serves the verdicts and both tables, so the section uses one unit
    // throughout.
    page += "<section id=\"porownanie\"><h2>Porównanie</h2>\n" +
            ComparisonSection(input.variants, input.reference, info.StepTime) + "</section>\n";

    page += "<section id=\"wykresy\"><h2>Wykresy</h2>\n<div class=\"pictures\">\n";
    // Everything that is not a map goes here and the maps go to the next section, so each picture
    // appears once, in the order it was saved.
    for (const Picture& p : pictures) {
        if (p.kind != PictureKind::Map) {
            page += Figure(p);
        }
    }
    page += "</div>\n<h3>Uratowani przez każde wyjście</h3>\n" + ExitsTable(input.variants) + "</section>\n";

    page += "<section id=\"mapy\"><h2>Mapy</h2>\n<p class=\"note\">Każdy wariant na swojej planszy; mapy jednej "
            "warstwy mają jedną skalę barw, sumy ze wszystkich przebiegów wariantu.</p>\n";
    // The note appears only when some variants were left out of the pictures, so that nobody takes
    // the missing ones for missing results.
    if (input.drawn.size() < input.variants.size()) {
        page += "<p class=\"note\">Wykresy i mapy pokazano dla " + std::to_string(input.drawn.size()) + " z " +
                std::to_string(input.variants.size()) +
                " wariantów, rozłożonych równo od pierwszego do ostatniego, z wariantem odniesienia; tabele obejmują "
                "wszystkie.</p>\n";
    }
    page += "<div class=\"pictures\">\n";
    for (const Picture& p : pictures) {
        if (p.kind == PictureKind::Map) {
            page += Figure(p);
        }
    }
    page += "</div>\n</section>\n";

    page += "<section id=\"warianty\"><h2>Ustawienia wariantów</h2>\n" + SettingsTable(input.variants) + "</section>\n";

    page += "<section id=\"badanie\"><h2>Badanie</h2>\n<table class=\"facts\">\n";
    page += "<tr><th>Program</th><td>" + E(input.program) + "</td></tr>\n";
    for (const ComparedBoard& board : input.boards) {
        const StudyInfo& own = board.study->Info;
        // The link form of the label is used in addresses, while the command further down takes
        // the label itself, because there it names a folder on disk.
        const std::string link = LinkSegment(board.label);
        page += "<tr><th>Plansza " + E(board.label) + "</th><td><a href=\"boards/" + E(link) + ".txt\">" +
                E(board.source) + "</a> (" + std::to_string(own.Cols) + " × " + std::to_string(own.Rows) +
                "), suma kontrolna " + E(own.Checksum) + "; " +
                (input.ownReports
                     ? "<a href=\"studies/" + E(link) + "/report.html\">raport tej planszy</a>"
                     : "raport tej planszy: <code>" + E(ShellLine({"flarvik-report", "studies/" + board.label})) +
                           "</code> w folderze badania") +
                "</td></tr>\n";
    }
    page += "<tr><th>Skala</th><td>" + ScaleText(info) + "</td></tr>\n</table>\n<h3>Polecenie, które wykonało badanie (bez --out, --shard i --jobs)</h3>\n<pre>" +
            E(ShellLine(input.command)) + "</pre>\n</section>\n";
    page += "<p class=\"note\">Raport wykonał flarvik-report " + E(version) + ".</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace flarvik::report
