/*
 * Builds the HTML report of a search for plan changes as one string, in Polish, from a loaded
 * search folder and the list of its pictures. SearchReportPage writes the sections in order and
 * calls the helpers for the tables, figures and repeat command; the lead sentence and the tables
 * share the functions that put kinds, places and verdicts into words. Differences are positive in
 * favour of the change, except in the table of closed exits, which turns the signs round to show
 * losses. Text from the folder passes through E before it joins the markup, and links are relative
 * to that folder.
 */
#include "report/SearchPage.h"

#include <algorithm>

#include "engine/movement/MovementModel.h"
#include "report/ReportPage.h"

namespace flarvik::report {

namespace {

using search::Change;
using search::ChangeKind;
using search::Objective;
using search::RankingRow;
using search::SearchFolder;

std::string E(const std::string& text)
{
    return EscapeHtml(text);
}

const char* SideWords(ExitSide side)
{
    switch (side) {
    case ExitSide::Top: return "góra";
    case ExitSide::Right: return "prawa strona";
    case ExitSide::Bottom: return "dół";
    case ExitSide::Left: return "lewa strona";
    }
    return "";
}

std::string Positions(int first, int last)
{
    return first == last ? std::to_string(first) : std::to_string(first) + "–" + std::to_string(last);
}

std::string CellWords(const search::CellPos& p)
{
    return std::to_string(p.Col) + ":" + std::to_string(p.Row);
}

// A signed figure with its interval: "3,64 [3,61 – 3,66]".
std::string WithInterval(const search::Difference& d, double scale)
{
    // The scale turns generations into seconds for times and is 1 for counts. It must be positive,
    // or Low and High would change places. A mean of 8 generations with a step of 0.5 s shows as
    // 4,00.
    return PolishNumber(d.Mean * scale, 2) + " <span class=\"note\">[" + PolishNumber(d.Low * scale, 2) + " – " +
           PolishNumber(d.High * scale, 2) + "]</span>";
}

std::string TimeUnit(const SearchFolder& folder)
{
    return folder.Info.StepTime ? "s" : "pokolenia";
}

// Goes with TimeUnit: both test StepTime, so that a figure and its unit agree. Without a step time
// the factor of 1 leaves the figure in generations.
double TimeScale(const SearchFolder& folder)
{
    return folder.Info.StepTime ? *folder.Info.StepTime : 1.0;
}

const std::vector<Change>& ChangesOf(const SearchFolder& folder, int candidate)
{
    // The function returns a reference, so the empty list for a candidate without an entry must
    // outlive the call; being static, it does.
    static const std::vector<Change> none;
    const auto it = folder.Changes.find(candidate);
    return it == folder.Changes.end() ? none : it->second;
}

std::string ObjectiveWords(Objective goal)
{
    switch (goal) {
    case Objective::Deaths: return "zmarli w pożarze i zmiażdżeni (średnio na przebieg)";
    case Objective::Rescued: return "uratowani (średnio na przebieg)";
    case Objective::Time:
        return "czas opuszczenia budynku przez wszystkich ocalałych (średnia ucięta na końcu przebiegu)";
    }
    return "";
}

// What the objective's difference says, for the lead sentence.
std::string ObjectiveGain(Objective goal, const search::Difference& d, const SearchFolder& folder)
{
    switch (goal) {
    case Objective::Deaths: return PolishNumber(d.Mean, 2) + " mniej zmarłych na przebieg";
    case Objective::Rescued: return PolishNumber(d.Mean, 2) + " więcej uratowanych na przebieg";
    case Objective::Time:
        return "czas opuszczenia budynku krótszy o " + PolishNumber(d.Mean * TimeScale(folder), 2) + " " +
               TimeUnit(folder);
    }
    return "";
}

std::string RankingTable(const SearchFolder& folder)
{
    const Objective goal = folder.Info.Goal;
    std::string page =
        "<table class=\"ranking\"><tr><th>Miejsce</th><th class=\"name\">Zmiana</th><th class=\"name\">"
        "Gdzie</th><th>Uratowane życia na przebieg wobec planu [95 %]</th><th>Skrócenie czasu opuszczenia "
        "budynku [" +
        TimeUnit(folder) + "; 95 %]</th>";
    // The heading has the same condition as its cell in the rows below; the two must change
    // together, or headings and cells fall out of step. The other goals already have their
    // columns, lives from Against[0] and time from Against[2].
    if (goal == Objective::Rescued) {
        page += "<th>Więcej uratowanych na przebieg [95 %]</th>";
    }
    page += "<th>Przebiegi</th><th class=\"name\">Ocena</th></tr>\n";
    std::size_t shown = 0;
    for (const RankingRow& row : folder.Ranking) {
        // Nothing is sorted here: the rows come in the order of folder.Ranking, so the limit keeps
        // the best changes only if the ranking is held best first.
        if (shown == ShownRankingRows) {
            break;
        }
        ++shown;
        page += "<tr><td>" + std::to_string(row.Rank) + "</td><td class=\"name\">" + E(ChangeKindWords(row.Kind)) +
                "</td><td class=\"name\">" + E(ChangeWhere(ChangesOf(folder, row.Candidate))) + "</td><td>" +
                WithInterval(row.Against[0], 1.0) + "</td><td>" + WithInterval(row.Against[2], TimeScale(folder)) +
                "</td>";
        if (goal == Objective::Rescued) {
            page += "<td>" + WithInterval(row.Against[1], 1.0) + "</td>";
        }
        page += "<td>" + std::to_string(row.Runs) + "</td><td class=\"name\">" + E(VerdictWords(row.Verdict)) +
                "</td></tr>\n";
    }
    page += "</table>\n";
    const std::size_t changes = folder.Ranking.size();
    if (changes > shown) {
        page += "<p class=\"note\">Pokazano " + std::to_string(shown) + " najlepszych z " + std::to_string(changes) +
                " zmian; wszystkie są w pliku <a href=\"ranking.csv\">ranking.csv</a>.</p>\n";
    }
    return page;
}

std::string ClosedExitsTable(const SearchFolder& folder)
{
    // Pointers into folder.Ranking, so that the sort below orders only this list and leaves the
    // ranking as it is.
    std::vector<const RankingRow*> closed;
    for (const RankingRow& row : folder.Ranking) {
        if (ClosesExits(row)) {
            closed.push_back(&row);
        }
    }
    if (closed.empty()) {
        return "";
    }
    // The exit that costs the most lives when blocked first.
    std::stable_sort(closed.begin(), closed.end(),
                     [](const RankingRow* a, const RankingRow* b) { return a->Against[0].Mean < b->Against[0].Mean; });
    std::string page = "<section id=\"zamkniete\"><h2>Zamknięte wyjścia</h2>\n<p class=\"note\">Które wyjście "
                       "najbardziej się liczy, gdy zostanie zablokowane: utracone życia na przebieg względem planu, "
                       "gdy to jedno wyjście jest zamurowane.</p>\n"
                       "<table class=\"closed\"><tr><th class=\"name\">Wyjście</th><th>Utracone życia na przebieg "
                       "[95 %]</th><th>Wydłużenie czasu opuszczenia budynku [" +
                       TimeUnit(folder) + "; 95 %]</th><th>Przebiegi</th><th class=\"name\">Ocena</th></tr>\n";
    // The rows now stand by rising mean, so a difference of -3 lives comes before -1. The sort is
    // stable, and equal means keep the order of the ranking.
    for (const RankingRow* row : closed) {
        search::Difference lost = row->Against[0];
        // Negating an interval also swaps its ends: a difference of -2 [-3 – -1] becomes a loss of
        // 2 [1 – 3]. Without the swap the larger bound would be printed first. The same holds for
        // the time below.
        lost = {-lost.Mean, -lost.High, -lost.Low, lost.Level};
        search::Difference longer = row->Against[2];
        longer = {-longer.Mean, -longer.High, -longer.Low, longer.Level};
        page += "<tr><td class=\"name\">" + E(ChangeWhere(ChangesOf(folder, row->Candidate))) + "</td><td>" +
                WithInterval(lost, 1.0) + "</td><td>" + WithInterval(longer, TimeScale(folder)) + "</td><td>" +
                std::to_string(row->Runs) + "</td><td class=\"name\">" + E(VerdictWords(row->Verdict)) + "</td></tr>\n";
    }
    return page + "</table>\n</section>\n";
}

std::string RoundsTable(const SearchFolder& folder)
{
    std::string page = "<table class=\"rounds\"><tr><th>Runda</th><th>Etap</th><th>Przebiegi każdego kandydata"
                       "</th><th>Kandydaci w rundzie</th><th>Przebiegi rundy</th><th>Pozostali kandydaci</th></tr>\n";
    for (const search::RoundRecord& r : folder.Rounds) {
        page += "<tr><td>" + std::to_string(r.Round) + "</td><td>" + std::to_string(r.Stage) + "</td><td>" +
                std::to_string(r.Runs) + "</td><td>" + std::to_string(r.Candidates) + "</td><td>" +
                std::to_string(r.Spent) + "</td><td>" + std::to_string(r.Left) + "</td></tr>\n";
    }
    return page + "</table>\n";
}

std::string Figure(const Picture& p)
{
    // Both links are relative, so the page must lie in the folder that holds report/. The two
    // files share the stem: the page shows the SVG and offers the PNG as a second link.
    const std::string svg = "report/" + p.stem + ".svg";
    const std::string png = "report/" + p.stem + ".png";
    // The std::string around the choice is needed: the two literals give a const char*, and adding
    // another literal to that would not compile.
    return std::string(p.wide ? "<figure class=\"wide\">" : "<figure>") + "<a href=\"" + svg + "\"><img src=\"" + svg +
           "\" width=\"" + std::to_string(p.width) + "\" height=\"" + std::to_string(p.height) + "\" alt=\"" +
           E(p.title) + "\"></a><figcaption>" + E(p.title) + " · <a href=\"" + png +
           "\">PNG</a></figcaption></figure>\n";
}

std::string EndWords(const std::string& end)
{
    // The comparison is letter for letter with the text in the folder; any value but these two
    // reads as a search that found no change to check.
    if (end == "separated") {
        return "najlepsza zmiana oddzielona od pozostałych";
    }
    if (end == "budget spent") {
        return "wykorzystano limit przebiegów, zanim najlepsza zmiana dała się oddzielić od pozostałych";
    }
    return "nie znaleziono żadnej zmiany do sprawdzenia";
}

// The command with the board and the mask taken from the folder.
std::vector<std::string> Repeat(const SearchFolder& folder, const std::string& folderName)
{
    std::vector<std::string> repeat = RepeatCommand(folder.Info.Command, folderName, folder.Info.FirstSeed);
    // The value follows its option, so the loop stops one word short of the end. Written as k + 1
    // < size, the test also holds for an empty command, where size - 1 would wrap round. The word
    // after --allowed then names the mask in this folder instead of the recorded path.
    for (std::size_t k = 0; k + 1 < repeat.size(); ++k) {
        if (repeat[k] == "--allowed") {
            repeat[k + 1] = folderName + "/" + search::AllowedFile;
        }
    }
    return repeat;
}

}  // namespace

std::string ChangeKindWords(const std::string& kind)
{
    std::string words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = kind.find('+', start);
        // A combined kind is split at each '+'. At the last part no '+' is found, and the part
        // runs to the end of the string.
        const std::string one = kind.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const auto k = search::FindChangeKind(one);
        // A part that FindChangeKind does not know is shown as it stands, so the caller has to
        // escape the result. In that case text points into one, which lives until the append has
        // copied it. The last branch takes every known kind not tested before it, so a new kind
        // needs a test of its own.
        const char* text = !k                            ? one.c_str()
                           : *k == ChangeKind::AddExit   ? "nowe wyjście"
                           : *k == ChangeKind::WidenExit ? "poszerzone wyjście"
                           : *k == ChangeKind::OpenWall  ? "przejście w ścianie"
                                                         : "zamknięte wyjście";
        words.append(words.empty() ? "" : " + ").append(text);
        if (plus == std::string::npos) {
            return words;
        }
        start = plus + 1;
    }
}

std::string ChangeWhere(const std::vector<Change>& changes)
{
    std::string words;
    for (const Change& change : changes) {
        std::string one;
        // A change on the frame is named by its side and positions, and its cells are then not
        // looked at. Otherwise only the first and the last cell are named, column before row, so
        // the order of Cells matters: 5:7, 5:8 and 5:9 read "pola 5:7–5:9".
        if (change.OnFrame) {
            one = std::string(SideWords(change.OnFrame->Side)) + " " +
                  Positions(change.OnFrame->First, change.OnFrame->Last);
        } else if (!change.Cells.empty()) {
            one = change.Cells.size() == 1
                      ? "pole " + CellWords(change.Cells.front())
                      : "pola " + CellWords(change.Cells.front()) + "–" + CellWords(change.Cells.back());
        }
        // Two changes, the top side from 12 to 14 and the cell 5:7, read "góra 12–14; pole 5:7".
        words.append(words.empty() ? "" : "; ").append(one);
    }
    return words;
}

std::string VerdictWords(search::Verdict verdict)
{
    switch (verdict) {
    case search::Verdict::Better: return "istotnie lepsza";
    case search::Verdict::Indistinguishable: return "nie do odróżnienia od planu";
    case search::Verdict::Worse: return "gorsza";
    }
    return "";
}

std::string PairingWords(const std::string& modelName)
{
    const MovementModel* model = FindMovementModel(modelName);
    // The model may not be found; then the name from the folder stands in for the label, and the
    // second sentence is used because there is no KeyedDraws to read.
    const std::string label = model != nullptr ? model->Label : modelName;
    if (model != nullptr && model->KeyedDraws) {
        return "Model " + label +
               " losuje według ziarna, osoby, pokolenia i celu losowania, więc osoba dostaje te same liczby w każdym "
               "wariancie, dopóki jej sytuacja jest taka sama.";
    }
    return "Model " + label +
           " losuje liczby jednym ciągiem na przebieg, więc przebiegi są sparowane tylko po ziarnie.";
}

bool ClosesExits(const RankingRow& row)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = row.Kind.find('+', start);
        // Each part between '+' signs is compared in place with the name of CloseExit. One part of
        // another kind is enough for false, so a change that closes one exit and adds another does
        // not count as a closed exit.
        if (row.Kind.compare(start, plus == std::string::npos ? std::string::npos : plus - start,
                             search::ChangeKindName(ChangeKind::CloseExit)) != 0) {
            return false;
        }
        if (plus == std::string::npos) {
            return true;
        }
        start = plus + 1;
    }
}

std::vector<const RankingRow*> DrawnRows(const SearchFolder& folder)
{
    // The pointers lead into folder.Ranking, so they are valid only while the folder lives and its
    // ranking is not changed. A ranking shorter than DrawnChanges is returned whole.
    std::vector<const RankingRow*> rows;
    for (const RankingRow& row : folder.Ranking) {
        if (rows.size() < DrawnChanges) {
            rows.push_back(&row);
        }
    }
    return rows;
}

std::string SearchReportPage(const SearchFolder& folder, const std::vector<Picture>& pictures,
                             const std::string& folderName, const std::string& version)
{
    const search::SearchInfo& info = folder.Info;
    std::string page;
    page.reserve(64 * 1024);
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Raport wyszukiwania ulepszeń planu</title>\n<style>" +
            std::string(ReportPageStyle()) + "</style>\n</head>\n<body>\n<h1>Raport wyszukiwania ulepszeń planu</h1>\n";
    const std::size_t changes = folder.Ranking.size();
    // A count of zero would make the division meaningless, so the share is then shown as 0. With
    // 2000 runs spent against 16000 without the race it is 12,5 %.
    const double share = info.RacingFreeRuns == 0
                             ? 0
                             : 100.0 * static_cast<double>(info.RunsSpent) / static_cast<double>(info.RacingFreeRuns);
    page += "<p class=\"lead\">" + std::to_string(changes) + " zmian planu " + std::to_string(info.Cols) + " × " +
            std::to_string(info.Rows) + " sprawdzonych na tych samych ziarnach co plan; " +
            std::to_string(info.Generations) + " pokoleń; kryterium: " + ObjectiveWords(info.Goal) + "; " +
            std::to_string(info.RunsSpent) + " przebiegów w " + std::to_string(folder.Rounds.size()) + " rundach (" +
            PolishNumber(share, 1) + " % przebiegów, których wymagałaby ocena wszystkich zmian bez wyścigu); " +
            E(EndWords(info.End)) + ".</p>\n";
    page += "<nav><a href=\"#ranking\">Ranking</a><a href=\"#plany\">Zmiany na planie</a>";
    // One flag governs both the link here and the section further down, so the two appear
    // together. The stem is the only mark of this picture and must equal the one it gets where the
    // list is made.
    const bool strip =
        std::any_of(pictures.begin(), pictures.end(), [](const Picture& p) { return p.stem == "pasek-wyjsc"; });
    if (strip) {
        page += "<a href=\"#pasek\">Nowe wyjścia wzdłuż ściany</a>";
    }
    page += "<a href=\"#zamkniete\">Zamknięte wyjścia</a><a href=\"#wyscig\">Wyścig</a><a href=\"#metoda\">Metoda</a>"
            "<a href=\"#wyszukiwanie\">Wyszukiwanie</a></nav>\n";

    page += "<section id=\"ranking\"><h2>Ranking</h2>\n";
    // The emptiness test comes before front(), which needs at least one row. A search without
    // changes gets no lead sentence, only the table with its headings.
    if (const std::vector<const RankingRow*> best = DrawnRows(folder); !best.empty()) {
        const RankingRow& top = *best.front();
        // Against is indexed by the number of the goal, so the order of Objective must match the
        // order of the differences as the tables read them: deaths 0, rescued 1, time 2.
        page += "<p>Najlepsza zmiana: <b>" + E(ChangeKindWords(top.Kind)) + " (" +
                E(ChangeWhere(ChangesOf(folder, top.Candidate))) +
                ")</b>: " + E(ObjectiveGain(info.Goal, top.Against[static_cast<std::size_t>(info.Goal)], folder)) +
                ", " + E(VerdictWords(top.Verdict)) + ".</p>\n";
    }
    page += RankingTable(folder);
    page += "<p class=\"note\">Różnice względem planu na tych samych ziarnach, dodatnie na korzyść zmiany; w nawiasach "
            "95-procentowe przedziały skorygowane metodą Holma ze względu na liczbę zmian. Ocena według kryterium "
            "wyszukiwania: „istotnie lepsza” i „gorsza”, gdy przedział nie obejmuje zera, inaczej „nie do odróżnienia "
            "od planu”.</p>\n</section>\n";

    page += "<section id=\"plany\"><h2>Zmiany na planie</h2>\n<div class=\"pictures\">\n";
    for (const Picture& p : pictures) {
        // The strip is left to its own section, which explains its colours.
        if (p.stem != "pasek-wyjsc") {
            page += Figure(p);
        }
    }
    page += "</div>\n</section>\n";
    if (strip) {
        page += "<section id=\"pasek\"><h2>Nowe wyjścia wzdłuż ściany zewnętrznej</h2>\n<p class=\"note\">Każde pole "
                "ściany zewnętrznej w kolorze życia, które na przebieg ratuje najlepsze nowe wyjście przez nie "
                "prowadzące (skala barw map).</p>\n<div class=\"pictures\">\n";
        for (const Picture& p : pictures) {
            if (p.stem == "pasek-wyjsc") {
                page += Figure(p);
            }
        }
        page += "</div>\n</section>\n";
    }
    page += ClosedExitsTable(folder);

    // The sentences here and in the method section are fixed text, and nothing on this page checks
    // them against the search. A change to how the race adds runs or sets its levels needs a
    // change to them too.
    page += "<section id=\"wyscig\"><h2>Wyścig</h2>\n<p class=\"note\">Po każdej rundzie odpadają zmiany wyraźnie "
            "gorsze od bieżącej najlepszej; pozostałe dostają dwa razy więcej przebiegów.</p>\n" +
            RoundsTable(folder) + "<p>Razem " + std::to_string(info.RunsSpent) + " przebiegów (limit " +
            std::to_string(info.MaxRuns) + "); ocena wszystkich zmian bez wyścigu przy końcowej liczbie przebiegów: " +
            std::to_string(info.RacingFreeRuns) + ".</p>\n</section>\n";

    // The levels quoted below sum to 0.05 because 6/π² times the sum of 1/r² over all rounds is 1.
    // With k = 11 changes, one comparison in round 1 gets 0.05 · 0.608 / 10, about 0.003, and in
    // round 2 a quarter of that.
    page += "<section id=\"metoda\"><h2>Metoda</h2>\n<ul>\n"
            "<li>Parowanie: każda zmiana biegnie na tych samych ziarnach co plan. " +
            E(PairingWords(info.Model)) +
            "</li>\n"
            "<li>Wyścig: eliminacja sekwencyjna; po rundzie r wyścigu k zmian każda jest porównywana z bieżącą "
            "najlepszą jednostronnym sparowanym testem zmiany znaków na poziomie 0,05 · 6 / (π² r²) / (k − 1); "
            "poziomy sumują się do 0,05, więc najlepsza zmiana zostaje w wyścigu z prawdopodobieństwem co najmniej "
            "95 %.</li>\n"
            "<li>Przedziały: odwrócenie sparowanego testu zmiany znaków (bez przybliżenia normalnego, bo liczby zgonów "
            "to głównie zera i małe liczby całkowite).</li>\n"
            "<li>Porównania wielokrotne: procedura Holma dla wszystkich zmian, osobno dla każdej wielkości.</li>\n"
            "<li>Metoda łączenia zmian: " +
            E(info.Method == "greedy" ? std::string("zachłanna") : "wiązka (" + info.Method + ")") + ".</li>\n";
    // By this rule a run of 500 generations that ends with people on the board enters the mean as
    // 500.
    if (info.Goal == Objective::Time) {
        page += "<li>Czas: średnia ucięta na G = " + std::to_string(info.Generations) +
                " pokoleniach; przebieg zakończony z ludźmi na planszy liczy się jako G.</li>\n";
    }
    page += "</ul>\n</section>\n";

    page += "<section id=\"wyszukiwanie\"><h2>Wyszukiwanie</h2>\n<table class=\"facts\">\n";
    page += "<tr><th>Program</th><td>" + E(info.Program + " " + info.Version) + "</td></tr>\n";
    page += "<tr><th>Plan</th><td><a href=\"board.txt\">board.txt</a> (" + std::to_string(info.Cols) + " × " +
            std::to_string(info.Rows) + ")</td></tr>\n";
    page += "<tr><th>Model ruchu</th><td>" + E(info.Model) + "</td></tr>\n";
    page += "<tr><th>Pierwsza runda</th><td>" + std::to_string(info.FirstRuns) + " przebiegów, ziarna od " +
            std::to_string(info.FirstSeed) + "</td></tr>\n";
    // The first command is the recorded one unchanged; the second is from Repeat, with the board
    // and the mask taken from this folder. ShellLine has to work on the raw words, so E comes last
    // and escapes the finished line together with its quotes.
    page += "</table>\n<h3>Polecenie, które wykonało wyszukiwanie</h3>\n<pre>" + E(ShellLine(info.Command)) +
            "</pre>\n<h3>Powtórzenie w nowym folderze</h3>\n<pre>" + E(ShellLine(Repeat(folder, folderName))) +
            "</pre>\n</section>\n";
    page += "<p class=\"note\">Raport wykonał flarvik-report " + E(version) + ".</p>\n</body>\n</html>\n";
    return page;
}

}  // namespace flarvik::report
