/*
 * Builds the Polish HTML page of one study as a single string, which the caller has to save.
 * ReportPage appends the head, navigation, facts, result tables, comparison and sections per
 * setting in page order, and the table helpers append to that same string through a reference.
 * TimeScale decides whether times appear in seconds or in generations, and the number helpers give
 * them a decimal comma. Section ids, link targets and picture paths are plain text repeated in
 * several functions, so a change to one needs the same change in the others.
 */
#include "report/ReportPage.h"

#include <algorithm>

#include "report/ComparisonPage.h"
#include "report/TimeScale.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace flarvik::report {

namespace {

// The style stands inside the page, so report.html needs no separate style file. Its class names
// are repeated in the markup built below and have to change together with it.
const char* const PageStyle = R"(
body { font-family: "Liberation Sans", Arial, Helvetica, sans-serif; color: #222; background: #fff;
       margin: 0 auto; max-width: 1400px; padding: 16px 24px 48px; }
h1 { font-size: 28px; margin: 8px 0 4px; }
h2 { font-size: 21px; margin: 32px 0 8px; border-bottom: 2px solid #c62828; padding-bottom: 4px; }
h3 { font-size: 16px; margin: 18px 0 6px; }
p.lead { color: #555; margin: 0 0 12px; }
table { border-collapse: collapse; font-size: 13px; }
th, td { border: 1px solid #ccc; padding: 4px 8px; text-align: right; vertical-align: top; }
th { background: #f3f3f3; }
td { white-space: nowrap; }
td.name, th.name { text-align: left; white-space: normal; }
table.facts th { text-align: left; width: 220px; }
table.facts td { text-align: left; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: 8px 10px; white-space: pre-wrap;
      word-break: break-all; font-size: 13px; }
.pictures { display: grid; grid-template-columns: repeat(auto-fill, minmax(520px, 1fr)); gap: 16px; align-items: start; }
figure { margin: 0; border: 1px solid #e2e2e2; padding: 6px; background: #fff; }
figure img { display: block; width: 100%; height: auto; }
figure.wide { grid-column: 1 / -1; justify-self: start; max-width: 100%; }
figcaption { font-size: 12px; color: #555; margin-top: 4px; }
.note { font-size: 12px; color: #666; }
nav a { margin-right: 12px; }
)";

// Makes text fit for HTML content and for attributes in double quotes. Each input character is
// looked at once, so the ampersand that begins an added entity is not escaped again. The
// apostrophe stays as it is, so an attribute in single quotes must not be filled this way.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Stacks up to three lines in a cell: the mean, its interval, and in how many runs the measure had
// a value. With a value in 8 of 10 runs the last line reads "w 8 z 10"; with a value in all 10 it
// is left out. With none there is no mean, so the cell holds a dash and the number of runs.
std::string IntervalCell(std::span<const RunRow> runs, Measure measure, const TimeScale& time)
{
    const MeanInterval interval = MeasureInterval(runs, measure);
    if (interval.count == 0) {
        return "—<br><span class=\"note\">w żadnym z " + std::to_string(runs.size()) + "</span>";
    }
    // Counts of people keep the factor 1. At 0.5 s per generation a mean time of 30 generations
    // shows as "15,00".
    const double scale = IsTime(measure) ? time.Factor() : 1.0;
    std::string cell = PolishNumber(interval.mean * scale, 2);
    // A single run gives no spread, and an interval whose ends coincide would only repeat the
    // mean.
    if (interval.count > 1 && interval.high > interval.low) {
        cell += "<br><span class=\"note\">" + PolishNumber(interval.low * scale, 2) + " – " +
                PolishNumber(interval.high * scale, 2) + "</span>";
    }
    if (static_cast<std::size_t>(interval.count) != runs.size()) {
        cell += "<br><span class=\"note\">w " + std::to_string(interval.count) + " z " + std::to_string(runs.size()) +
                "</span>";
    }
    return cell;
}

void FiguresTable(const Study& study, std::string& page)
{
    const TimeScale time(study);
    page += "<table class=\"figures\"><tr><th class=\"name\">Ustawienie</th>";
    for (const Measure measure : TableMeasures) {
        page += "<th>" + Escape(MeasureTitle(measure, time.Seconds())) + "</th>";
    }
    page += "</tr>\n";
    const std::vector<int> drawn = DrawnSettings(study);
    for (int s = 1; s <= study.SettingCount(); ++s) {
        // Only a setting with a section of its own is a link.
        const std::string number = std::to_string(s);
        // The binary search relies on DrawnSettings listing its numbers in ascending order. The
        // link target has to match the section id that ReportPage writes for the setting.
        const std::string name = std::binary_search(drawn.begin(), drawn.end(), s)
                                     ? "<a href=\"#ustawienie-" + number + "\">" + number + "</a>"
                                     : number;
        page += "<tr><td class=\"name\">" + name + "<br><span class=\"note\">" + Escape(SettingLabel(study, s)) +
                "</span></td>";
        for (const Measure measure : TableMeasures) {
            page += "<td>" + IntervalCell(study.RunsOf(s), measure, time) + "</td>";
        }
        page += "</tr>\n";
    }
    // The step time is read here without a check of its own, so Seconds() may be true only for a
    // study that has one.
    page += "</table>\n<p class=\"note\">Średnia z przebiegów, pod nią 95 % przedział ufności średniej "
            "(rozkład t Studenta), obcięty do zera. " +
            (time.Seconds() ? "Czasy w sekundach od startu (pokolenie trwa " + PolishShort(*study.Info.StepTime, 4) +
                                  " s)"
                            : std::string("Czasy są numerami pokoleń")) +
            "; liczone tylko w przebiegach, w których nastąpiły.</p>\n";
}

// Shares come as 0..1 and are shown in percent with one decimal, so 0.873 becomes "87,3 %". A
// count of zero gives a dash, since 0 % would claim a result that no run supplied.
std::string ShareCell(const MeanInterval& m)
{
    if (m.count == 0) {
        return "—";
    }
    std::string cell = PolishNumber(100 * m.mean, 1) + " %";
    if (m.count > 1 && m.high > m.low) {
        cell += "<br><span class=\"note\">" + PolishNumber(100 * m.low, 1) + " – " + PolishNumber(100 * m.high, 1) +
                " %</span>";
    }
    return cell;
}

// The figures to decide on, a row per setting.
void HeadlineTable(const Study& study, std::string& page)
{
    const TimeScale time(study);
    page += "<h3>Najważniejsze wyniki</h3>\n<table class=\"headline\"><tr><th class=\"name\">Ustawienie</th>"
            "<th>Uratowani</th><th>Zmarli w pożarze i zmiażdżeni</th><th>Czas wyjścia wszystkich ocalałych [" +
            time.Unit() + "]</th><th>Przebiegi ucięte</th></tr>\n";
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const Headline h = HeadlineOf(study.RunsOf(s));
        page += "<tr><td class=\"name\">" + std::to_string(s) + "<br><span class=\"note\">" +
                Escape(SettingLabel(study, s)) + "</span></td><td>" + ShareCell(h.rescuedShare) + "</td><td>" +
                ShareCell(h.deadShare) + "</td><td>";
        const MeanInterval& t = h.clearTime;
        if (t.count == 0) {
            page += "—";
        } else {
            page += time.Text(t.mean, 1);
            if (t.count > 1 && t.high > t.low) {
                page += "<br><span class=\"note\">" + time.Text(t.low, 1) + " – " + time.Text(t.high, 1) + "</span>";
            }
        }
        // Unlike in IntervalCell, the count is printed even when it covers all the runs. It need
        // not add up with the last column: of 10 runs, with 2 cut off and 1 finished without a
        // single rescue, the cells read "w 7 z 10" and "2 z 10".
        page += "<br><span class=\"note\">w " + std::to_string(t.count) + " z " + std::to_string(h.runs) +
                "</span></td><td>" + std::to_string(h.censored) + " z " + std::to_string(h.runs) + "</td></tr>\n";
    }
    page += "</table>\n<p class=\"note\">Odsetki ludzi, którzy na początku stali na otwartych polach wnętrza "
            "planszy (ludzie na ramce i na ścianach nie biorą udziału w przebiegu), średnia z przebiegów z 95 % "
            "przedziałem ufności. Czas wyjścia wszystkich ocalałych to chwila ostatniego ratunku, liczona tylko w "
            "przebiegach, które skończyły się bez ludzi na planszy; przebieg ucięty (ktoś został na planszy po "
            "ostatnim pokoleniu) nie ma takiego czasu i jest liczony w ostatniej kolumnie.</p>\n";
}

// The largest flow through each exit sustained over the flow window, and
// when fire reached it (format 2).
void ExitFlowsTable(const Study& study, std::string& page)
{
    const std::size_t exits = study.ExitColumns.size();
    // A format 1 folder has no flows to sum, so the whole table is left out rather than filled
    // with empty rows.
    if (study.Info.Format < 2 || exits == 0) {
        return;
    }
    const TimeScale time(study);
    // Flow per metre needs the cell size and a list of exits as long as the columns, because one
    // index picks both the flow of a column and the cells of its exit below.
    const bool widths = study.Info.CellSize && study.Info.ExitsListed && study.Info.Exits.size() == exits;
    const std::int32_t window = FlowWindow(study);
    const std::string windowText = FlowWindowText(study);
    page += "<h3>Największy przepływ przez wyjście w ciągu " + windowText + " (średnio na przebieg) [" +
            (time.Seconds() ? "osoby/s" : "osoby/pokolenie") + (widths && time.Seconds() ? "; osoby/m/s" : "") +
            "] i ogień przy wyjściu</h3>\n<table class=\"exits\"><tr><th class=\"name\">Ustawienie</th>";
    for (const std::string& column : study.ExitColumns) {
        page += "<th>" + Escape(ExitLabel(column)) + "</th>";
    }
    page += "</tr>\n";
    for (int s = 1; s <= study.SettingCount(); ++s) {
        const auto runs = study.RunsOf(s);
        const std::vector<double> flows = SustainedFlows(study, s, window);
        const std::vector<FireAtExit> fire = FireAtExits(runs, exits);
        page += "<tr><td class=\"name\">" + std::to_string(s) + "</td>";
        // The shortest of the three lists sets the end of the row. SustainedFlows is empty for a
        // setting without runs, and that row then holds only its number.
        for (std::size_t e = 0; e < exits && e < flows.size() && e < fire.size(); ++e) {
            // Flows come in persons per generation, so dividing by the length of a generation
            // gives persons per second: 0.6 per generation at 0.5 s is 1.2 per second.
            const double perUnit = flows[e] / time.Factor();
            page += "<td>" + PolishNumber(perUnit, 2);
            if (widths && time.Seconds()) {
                const Exit& exit = study.Info.Exits[e];
                // First and Last both belong to the exit, hence the 1 added. Cells 3 to 5 of 0.4 m
                // make 1.2 m, and a flow of 1.2 persons per second there is "1,00" per metre.
                const double metres = (exit.Last - exit.First + 1) * *study.Info.CellSize;
                page += "<br><span class=\"note\">" + PolishNumber(perUnit / metres, 2) + " na metr</span>";
            }
            // The runs are tested first because the earliest generation is 0 when fire never came,
            // which would otherwise read as fire at the very start.
            page += "<br><span class=\"note\">" +
                    (fire[e].runs == 0 ? std::string("ogień nie dotarł")
                                       : "ogień w " + std::to_string(fire[e].runs) + " z " +
                                             std::to_string(runs.size()) + ", najwcześniej " +
                                             time.Text(fire[e].first, time.Seconds() ? 1 : 0) + " " +
                                             (time.Seconds() ? "s" : "pok.")) +
                    "</span></td>";
        }
        page += "</tr>\n";
    }
    page += "</table>\n<p class=\"note\">Przepływ to najwięcej ludzi uratowanych przez wyjście w ciągu " +
            windowText + (time.Seconds() ? " (" + std::to_string(window) + " kolejnych pokoleń)" : std::string()) +
            ", ze wszystkich przebiegów ustawienia razem (flows.csv), podzielone przez liczbę przebiegów i przez "
            "długość tego okna: przepływ, jaki wyjście utrzymuje, a nie chwilowy tłok w drzwiach.</p>\n";
}

// Mean rescues per run through each exit, a row per setting.
void ExitsTable(const Study& study, std::string& page)
{
    // Returning here also skips the table of flows, which is appended at the end of this function.
    if (study.ExitColumns.empty()) {
        page += "<p>Plansza nie ma wyjść.</p>\n";
        return;
    }
    page += "<h3>Uratowani przez każde wyjście (średnio na przebieg)</h3>\n<table class=\"exits\"><tr><th class=\"name\">"
            "Ustawienie</th>";
    for (const std::string& column : study.ExitColumns) {
        page += "<th>" + Escape(ExitLabel(column)) + "</th>";
    }
    page += "</tr>\n";
    for (int s = 1; s <= study.SettingCount(); ++s) {
        page += "<tr><td class=\"name\">" + std::to_string(s) + "</td>";
        for (const double mean : MeanExitRescues(study.RunsOf(s), study.ExitColumns.size())) {
            page += "<td>" + PolishNumber(mean, 2) + "</td>";
        }
        page += "</tr>\n";
    }
    page += "</table>\n";
    ExitFlowsTable(study, page);
}

// Appends the pictures of one setting, or those of the whole study, which carry the setting number
// 0. The two arguments have to agree: 0 goes with true and a number from 1 with false, and a mixed
// pair selects nothing.
void Pictures(const std::vector<Picture>& pictures, int setting, bool wholeStudy, std::string& page)
{
    page += "<div class=\"pictures\">\n";
    for (const Picture& p : pictures) {
        if (p.setting != setting || (p.setting == 0) != wholeStudy) {
            continue;
        }
        // The paths are relative to report.html and repeat the stem under which the files were
        // saved, so the folder name and endings must stay the same as in WritePictures and
        // SavePicture.
        const std::string svg = "report/" + p.stem + ".svg";
        const std::string png = "report/" + p.stem + ".png";
        // The page shows the SVG and links to it at full size, with the PNG offered in the
        // caption. Width and height let the browser keep room in the right proportions before the
        // image has loaded, and the style then scales it to its column.
        page += std::string(p.wide ? "<figure class=\"wide\">" : "<figure>") + "<a href=\"" + svg + "\"><img src=\"" + svg + "\" width=\"" + std::to_string(p.width) +
                "\" height=\"" + std::to_string(p.height) + "\" alt=\"" + Escape(p.title) + "\"></a><figcaption>" +
                Escape(p.title) + " · <a href=\"" + png + "\">PNG</a></figcaption></figure>\n";
    }
    page += "</div>\n";
}

// Tells whether a shell could read the word as anything but itself. An empty word needs quotes or
// it would vanish from the line. The test works from a short list of plain characters, so a space,
// a "$", a "~" or a byte of a Polish letter leads to quotes.
bool NeedsQuoting(const std::string& word)
{
    if (word.empty()) {
        return true;
    }
    for (const char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("-_./=:,+@%").find(c) != std::string_view::npos;
        if (!plain) {
            return true;
        }
    }
    return false;
}

// Options of flarvik-batch that take no value; every other option takes one.
bool IsFlag(const std::string& word)
{
    return word == "--group" || word == "--help" || word == "-h" || word == "--version";
}

}  // namespace

// Lends the escaping above, which is local to this file, to code outside it.
std::string EscapeHtml(const std::string& text)
{
    return Escape(text);
}

// Percent-encodes a name byte by byte so that it can stand as one segment of a link. A slash is
// encoded too and cannot split the segment: "a b/c" becomes "a%20b%2Fc". In UTF-8 the letter "ż"
// is two bytes and becomes "%C5%BC".
std::string LinkSegment(const std::string& name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string link;
    for (const char c : name) {
        // Plain char may be signed, and a byte from 0x80 up would then be negative and index
        // outside the table of digits.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            link += c;
        } else {
            link += '%';
            link += Hex[byte >> 4];
            link += Hex[byte & 0xf];
        }
    }
    return link;
}

const char* ReportPageStyle()
{
    return PageStyle;
}

// Joins whichever parts of the scale the study has. With both, 0.4 m and 0.5 s, the text is "pole
// 0,4 m, pokolenie 0,5 s; czasy w sekundach". With a cell size alone times are not mentioned, as
// only a step time turns them into seconds.
std::string ScaleText(const StudyInfo& info)
{
    std::string scale;
    if (info.CellSize) {
        scale += "pole " + PolishShort(*info.CellSize, 4) + " m";
    }
    if (info.StepTime) {
        scale += (scale.empty() ? "" : ", ") + std::string("pokolenie ") + PolishShort(*info.StepTime, 4) +
                 " s; czasy w sekundach";
    }
    return scale.empty() ? "brak (czasy w pokoleniach)" : scale;
}

// Writes a fixed number of decimals with a comma. The point is replaced only if there is one, so a
// locale that already prints a comma works as well.
std::string PolishNumber(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    if (const std::size_t dot = out.find('.'); dot != std::string::npos) {
        out[dot] = ',';
    }
    // A small negative value rounds to a negative zero, as -0.004 does with two decimals. The sign
    // is dropped for the spellings with one and two decimals.
    return out == "-0,00" || out == "-0,0" ? out.substr(1) : out;
}

// Counts significant digits instead of decimals and drops trailing zeros: 0.50 gives "0,5". Whole
// parts with more digits than asked for turn to exponent form, so 20000 with 4 digits gives
// "2e+04".
std::string PolishShort(double value, int significant)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significant, value);
    std::string out = text;
    if (const std::size_t dot = out.find('.'); dot != std::string::npos) {
        out[dot] = ',';
    }
    return out;
}

// Joins words into a line that a POSIX shell splits back into the same words, quoting only those
// that need it.
std::string ShellLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        line += line.empty() ? "" : " ";
        if (!NeedsQuoting(word)) {
            line += word;
            continue;
        }
        line += '\'';
        for (const char c : word) {
            // Nothing can be escaped within single quotes, so an apostrophe closes them, adds an
            // escaped one and opens them again: it's becomes 'it'\''s'.
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        line += '\'';
    }
    return line;
}

// Rewrites the recorded command to run on the board saved in the study and to write into a new
// folder. For the folder "x", the words flarvik-batch plan.txt -s 5 --out y become flarvik-batch
// x/board.txt -s 5 --out x-powtorzenie. Options are told from their values without a full parse,
// so the rules below must follow the way flarvik-batch reads its command line.
std::vector<std::string> RepeatCommand(const std::vector<std::string>& command, const std::string& folderName,
                                       std::uint32_t firstSeed)
{
    std::vector<std::string> repeat;
    bool boardDone = false;
    bool optionsEnded = false;
    bool seeded = false;
    for (std::size_t k = 0; k < command.size(); ++k) {
        const std::string& word = command[k];
        if (k == 0) {
            repeat.push_back(word);
            continue;
        }
        // A lone "-" is too short to be an option and counts as a plain word. The length test also
        // makes reading word[1] further down valid.
        const bool option = !optionsEnded && word.size() >= 2 && word[0] == '-';
        if (option && word == "--") {
            optionsEnded = true;
            repeat.push_back(word);
            continue;
        }
        // The first plain word is taken as the board and replaced by the saved copy; later ones
        // are kept as they are.
        if (!option) {
            repeat.push_back(boardDone ? word : folderName + "/board.txt");
            boardDone = true;
            continue;
        }
        if (word == "--out" || word.starts_with("--out=")) {
            // With the value in a word of its own that word is skipped too, or it would be taken
            // for the board. In the form "--out=y" there is nothing more to skip.
            k += word == "--out" ? 1 : 0;  // a new folder goes at the end
            continue;
        }
        // Covers "-s 5", "-s5", "--seed 5" and "--seed=5". Long options begin with two dashes, so
        // "--shard" does not match the short form.
        seeded = seeded || word.starts_with("-s") || word == "--seed" || word.starts_with("--seed=");
        repeat.push_back(word);
        // The value is already in the word after an equals sign, as in "--seed=5", or directly
        // behind a short option, as in "-s5".
        const bool attached = word.find('=') != std::string::npos || (word[1] != '-' && word.size() > 2);
        if (!IsFlag(word) && !attached && k + 1 < command.size()) {
            // The value is copied without being looked at, so the 5 of "--seed 5" is not taken for
            // the board, nor a value with a leading dash for an option.
            repeat.push_back(command[++k]);
        }
    }
    // When the command named no seed, the first one recorded in the study is added, so that the
    // repeat does not depend on how a seed is picked without the option.
    if (!seeded) {
        repeat.push_back("--seed");
        repeat.push_back(std::to_string(firstSeed));
    }
    repeat.push_back("--out");
    repeat.push_back(folderName + "-powtorzenie");
    return repeat;
}

std::string ReportPage(const Study& study, const std::vector<Picture>& pictures, const std::string& folderName,
                       const std::string& version, std::size_t reference)
{
    const StudyInfo& info = study.Info;
    // The runs use consecutive seeds, so 5 runs from seed 10 end at 14. The sum is unsigned and
    // wraps to 0 after the largest 32-bit value.
    const std::uint32_t lastSeed = info.FirstSeed + static_cast<std::uint32_t>(info.Runs - 1);
    std::string page;
    page.reserve(64 * 1024);
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Raport badania</title>\n"
            "<style>" + std::string(PageStyle) + "</style>\n</head>\n<body>\n<h1>Raport badania</h1>\n";
    const TimeScale time(study);
    // The generations asked for, and with a scale the time they last.
    const std::string length = std::to_string(info.Generations) + " pokoleń" +
                               (time.Seconds() ? " (" + time.Text(info.Generations, 1) + " s)" : std::string());
    page += "<p class=\"lead\">Plansza " + std::to_string(info.Cols) + " × " + std::to_string(info.Rows) + ", " +
            length + ", " + std::to_string(info.Runs) + " przebiegów każdego z " +
            std::to_string(study.SettingCount()) + " ustawień.</p>\n";

    page += "<nav><a href=\"#badanie\">Badanie</a><a href=\"#wyniki\">Wyniki</a>";
    // The same condition guards the comparison section further down; if they differed, this link
    // could point at nothing.
    if (!info.Sweeps.empty() || study.SettingCount() > 1) {
        page += "<a href=\"#porownanie\">Porównanie ustawień</a>";
    }
    for (const int s : DrawnSettings(study)) {
        page += "<a href=\"#ustawienie-" + std::to_string(s) + "\">Ustawienie " + std::to_string(s) + "</a>";
    }
    page += "</nav>\n";

    page += "<section id=\"badanie\"><h2>Badanie</h2>\n<table class=\"facts\">\n";
    // Both strings go into the page as they come, so text that may hold markup characters has to
    // be escaped by the caller.
    auto fact = [&page](const std::string& name, const std::string& value) {
        page += "<tr><th>" + name + "</th><td>" + value + "</td></tr>\n";
    };
    fact("Program", Escape(info.Program + " " + info.Version));
    fact("Plansza", Escape(info.BoardFile) + " (" + std::to_string(info.Cols) + " × " + std::to_string(info.Rows) +
                        "), suma kontrolna " + Escape(info.Checksum));
    // A model missing from the table is still shown, by the name the study recorded. A known model
    // that is not marked as named gets no row at all.
    if (const MovementModel* model = FindMovementModel(info.Model); model == nullptr || model->Named) {
        std::string text = model != nullptr ? model->Label : Escape(info.Model);
        if (model != nullptr && model->HasStepTime) {
            text += ": " + PolishShort(info.CellSize.value_or(0), 4) + " m na komórkę, " +
                    PolishShort(info.StepTime.value_or(0), 4) + " s na pokolenie";
        }
        if (model != nullptr && !model->CanCrush) {
            text += "; nikt nie ginie z zagniecenia";
        }
        fact("Model ruchu", text);
    }
    fact("Pokolenia w przebiegu", time.Seconds() ? std::to_string(info.Generations) + " (" +
                                                       time.Text(info.Generations, 1) + " s)"
                                                 : std::to_string(info.Generations));
    fact("Przebiegi na ustawienie", std::to_string(info.Runs));
    fact("Ziarna", std::to_string(info.FirstSeed) + " do " + std::to_string(lastSeed) +
                       ", te same w każdym ustawieniu");
    std::string swept;
    for (const SweepAxis& axis : info.Sweeps) {
        std::string values;
        for (std::size_t k = 0; k < axis.Size(); ++k) {
            values += (values.empty() ? "" : ", ") + axis.ValueText(k);
        }
        swept += (swept.empty() ? "" : "; ") + Escape(SweepAxisName(axis)) + ": " + values;
    }
    fact("Zmieniane ustawienia", swept.empty() ? "brak (jedno ustawienie)" : swept);
    fact("Skala", ScaleText(info));
    // The words are quoted for the shell first and the finished line is then escaped for HTML, so
    // what the browser shows can be copied into a terminal as it stands.
    page += "</table>\n<h3>Polecenie, które wykonało badanie (bez --out, --shard i --jobs)</h3>\n<pre>" + Escape(ShellLine(info.Command)) +
            "</pre>\n<h3>Jak powtórzyć badanie</h3>\n<p>Z folderu, w którym leży folder badania, uruchom to samo "
            "polecenie z planszą zapisaną w badaniu, a potem raport nowego folderu. Każdy przebieg to START planszy "
            "z tym samym ziarnem, więc pliki runs.csv, generations.csv i maps.csv wyjdą identyczne bajt w bajt.</p>\n<pre>" +
            Escape(ShellLine(RepeatCommand(info.Command, folderName, info.FirstSeed))) + "\n" +
            Escape(ShellLine({"flarvik-report", folderName + "-powtorzenie"})) + "</pre>\n</section>\n";

    page += "<section id=\"wyniki\"><h2>Wyniki</h2>\n";
    HeadlineTable(study, page);
    FiguresTable(study, page);
    ExitsTable(study, page);
    page += "</section>\n";

    if (!info.Sweeps.empty() || study.SettingCount() > 1) {
        page += "<section id=\"porownanie\"><h2>Porównanie ustawień</h2>\n";
        // The study is passed as the only source of variants, with an empty name. The reference is
        // an index into these variants, from 0, as WriteReport found it.
        page += ComparisonSection(VariantsOf({{std::string(), &study}}), reference, info.StepTime);
        Pictures(pictures, 0, true, page);
        page += "</section>\n";
    }
    // Tells the reader why some numbers in the tables are not links: above the limit only a
    // selection of settings gets sections and pictures.
    if (!AllSettingsDrawn(study)) {
        page += "<p class=\"note\">Rysunki pojedynczych ustawień pokazano dla " + std::to_string(DrawnSettingLimit) +
                " z " + std::to_string(study.SettingCount()) +
                " ustawień, rozłożonych równo od pierwszego do ostatniego; tabele obejmują wszystkie.</p>\n";
    }
    // DrawnSettings also gave the links in the navigation and in the table of figures, so each of
    // them finds its section here.
    for (const int s : DrawnSettings(study)) {
        page += "<section id=\"ustawienie-" + std::to_string(s) + "\"><h2>Ustawienie " + std::to_string(s) + ": " +
                Escape(SettingLabel(study, s)) + "</h2>\n";
        Pictures(pictures, s, false, page);
        page += "</section>\n";
    }
    page += "<p class=\"note\">Raport wykonał flarvik-report " + Escape(version) + ".</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace flarvik::report
