/*
 * Turns boards with their studies into a flat list of variants, compares two variants seed by
 * seed, and words the result in Polish. A caller builds the list with VariantsOf, hands two
 * entries to PairedDifferenceOf, and passes what it returns to VerdictSentence with the same
 * outcome. OutcomeOf is the one place that decides which number a run contributes, or that it
 * contributes none. Variants and the pairing keep plain pointers into the studies, so the studies
 * must outlive them.
 */
#include "report/Comparison.h"

#include <cmath>
#include <map>

#include "report/ReportPage.h"

namespace flarvik::report {

// With labels "a" (two settings) and "b" (one), the names are "a/1", "a/2" and "b"; a single board
// with an empty label gives "1", "2" and so on.
std::vector<Variant> VariantsOf(const std::vector<std::pair<std::string, const Study*>>& boards)
{
    std::vector<Variant> variants;
    for (const auto& [label, study] : boards) {
        const int settings = study->SettingCount();
        for (int s = 1; s <= settings; ++s) {
            std::string name = label;
            if (label.empty()) {
                name = std::to_string(s);
            } else if (settings > 1) {
                name += "/" + std::to_string(s);
            }
            variants.push_back({name, label, study, s});
        }
    }
    return variants;
}

std::optional<double> OutcomeOf(const RunRow& run, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Deaths: return run.Dead + run.Crushed;
    case Outcome::Dead: return run.Dead;
    case Outcome::Crushed: return run.Crushed;
    case Outcome::Rescued: return run.Rescued;
    case Outcome::ClearTime:
        // No value rather than 0: a zero here would pull the mean time down as if the run had
        // cleared at once.
        if (run.Censored() || run.EvacuationTime == 0) {
            return std::nullopt;
        }
        return run.EvacuationTime;
    }
    return std::nullopt;
}

// Seeds found on one side alone are passed over without being counted. If the reference holds a
// seed twice, the later row replaces the earlier one.
PairedDifference PairedDifferenceOf(const Variant& variant, const Variant& reference, Outcome outcome)
{
    std::map<std::uint32_t, const RunRow*> bySeed;
    for (const RunRow& run : reference.Runs()) {
        bySeed[run.Seed] = &run;
    }
    PairedDifference paired;
    std::vector<double> differences;
    for (const RunRow& run : variant.Runs()) {
        const auto other = bySeed.find(run.Seed);
        if (other == bySeed.end()) {
            continue;
        }
        // Counted before the outcome is checked, so pairs includes those that end up in left.
        ++paired.pairs;
        const std::optional<double> a = OutcomeOf(run, outcome);
        const std::optional<double> b = OutcomeOf(*other->second, outcome);
        if (!a || !b) {
            ++paired.left;
            continue;
        }
        differences.push_back(*a - *b);
    }
    paired.difference = MeanWithConfidence95(differences);
    return paired;
}

std::string OutcomeTitle(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Deaths: return "Zmarli (w pożarze i zmiażdżeni)";
    case Outcome::Dead: return "Zmarli w pożarze";
    case Outcome::Crushed: return "Zmiażdżeni";
    case Outcome::Rescued: return "Uratowani";
    case Outcome::ClearTime: return "Czas wyjścia wszystkich ocalałych";
    }
    return "";
}

namespace {

// The words of an outcome: what is counted, and the two directions.
struct Words {
    const char* counted;  // genitive plural; "" for the time
    const char* less;
    const char* more;
};

// The struct holds pointers to string literals, which stay valid for the whole run of the program.
Words WordsOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Deaths: return {"zmarłych", "mniej", "więcej"};
    case Outcome::Dead: return {"zmarłych w pożarze", "mniej", "więcej"};
    case Outcome::Crushed: return {"zmiażdżonych", "mniej", "więcej"};
    case Outcome::Rescued: return {"uratowanych", "mniej", "więcej"};
    case Outcome::ClearTime: return {"", "krócej", "dłużej"};
    }
    return {"", "mniej", "więcej"};
}

}  // namespace

std::string VerdictSentence(const Variant& variant, const PairedDifference& paired, Outcome outcome,
                            std::optional<double> stepTime)
{
    const MeanInterval& d = paired.difference;
    const Words words = WordsOf(outcome);
    const bool time = outcome == Outcome::ClearTime;
    const double scale = time && stepTime ? *stepTime : 1.0;
    const std::string unit = time ? (stepTime ? " s" : " pokolenia") : "";
    // Drops the sign, so each use below has to state the direction in words.
    const auto number = [&](double value) { return PolishNumber(std::fabs(value) * scale, 1); };
    std::string sentence = variant.name + ": ";
    if (d.count == 0) {
        return sentence + (time ? "brak par przebiegów, w których wszyscy ocaleni wyszli" : "brak par przebiegów");
    }
    // Has to come before the general wording, which would otherwise attach a direction and an
    // interval to no difference at all.
    if (d.low == 0 && d.high == 0) {
        return sentence +
               (time ? "wyjście wszystkich ocalałych tak samo długie" : std::string("tyle samo ") + words.counted) +
               " w każdej parze przebiegów";
    }
    const bool less = d.mean < 0;
    const std::string direction = less ? words.less : words.more;
    if (time) {
        sentence += "wyjście wszystkich ocalałych o " + number(d.mean) + unit + " " + direction;
    } else if (d.mean == 0) {
        // A mean of exactly 0 whose interval has width: equal on average, though not in each pair,
        // so the interval still follows.
        sentence += std::string("tyle samo ") + words.counted;
    } else if (number(d.mean) == "0,0") {
        // A mean of 0.04 prints as "0,0"; naming the bound keeps the direction without claiming a
        // zero difference.
        sentence += "o mniej niż 0,05 " + direction + " " + words.counted;
    } else {
        sentence += "o " + number(d.mean) + " " + direction + " " + words.counted;
    }
    // For fewer deaths with low -9.8 and high -8.8, near is 8.8 and far 9.8, giving "8,8-9,8". An
    // interval from -1.2 to 0.4 names a direction at each end instead: "od 1,2 mniej do 0,4
    // więcej".
    std::string interval;
    if (paired.Distinguishable()) {
        // Both ends on the side of the mean: their sizes, the smaller first.
        const double near = less ? -d.high : d.low;
        const double far = less ? -d.low : d.high;
        interval = number(near) + "-" + number(far) + unit;
    } else {
        interval = "od " + number(d.low) + " " + (d.low <= 0 ? words.less : words.more) + " do " + number(d.high) +
                   " " + (d.high >= 0 ? words.more : words.less);
    }
    sentence += " (95 %: " + interval + ")";
    sentence += paired.Distinguishable() ? ", różnica istotna" : ", różnica nie do odróżnienia od zera";
    return sentence;
}

}  // namespace flarvik::report
