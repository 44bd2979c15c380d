/*
 * Reconciles the files of a shard with one another and with its study.json. The run table is read
 * first: each row must be the run expected at that place, and its dead, crushed and exit rescues
 * are summed per setting. Those sums are the shared state: the tables read afterwards are bounded
 * by them, so the order of the checks matters. Settings are indexed from the first one the shard
 * touches. A mismatch is thrown as a StudyFolderError, whose text is brought to the merge's form
 * on the way out. The checksum is separate and only joins the files into one text.
 */
#include "study/ShardCheck.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "study/CsvReader.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderError.h"
#include "study/StudyFileLimits.h"
#include "study/StudyFolderReader.h"
#include "study/SettingsCatalogue.h"

namespace flarvik {

namespace {

// What the runs of a shard add up to, per setting it holds.
struct SettingSums {
    // Counted from the rows and not taken from study.json, as a shard may begin or end in the
    // middle of a setting and hold only some of its runs.
    std::uint64_t Runs = 0;
    std::uint64_t Dead = 0;
    std::uint64_t Crushed = 0;
    // One sum per exit column of runs.csv, in the order of those columns. CheckFlows looks them up
    // by the exit's place in study.json, so the two orders have to agree.
    std::vector<std::uint64_t> ExitRescues;
};

class ShardChecker {
public:
    ShardChecker(const std::string& dir, const StudyInfo& info, std::uint64_t firstRun, std::uint64_t lastRun)
        : dir_(dir), info_(info), firstRun_(firstRun), lastRun_(lastRun),
          cells_(static_cast<std::int64_t>(info.Cols) * info.Rows)
    {
        // Runs count from 1, so one is taken off before dividing. With 100 runs a setting, runs
        // 151 to 320 give firstSetting_ 2 and settings_ 4 - 2 + 1 = 3. A shard without runs has
        // lastRun below firstRun and keeps settings_ at 0 and sums_ empty.
        if (lastRun >= firstRun) {
            firstSetting_ = (firstRun - 1) / info.Runs + 1;
            settings_ = (lastRun - 1) / info.Runs + 1 - firstSetting_ + 1;
        }
        sums_.resize(settings_);
    }

    void CheckAll()
    {
        CheckRuns();
        CheckMaps();
        CheckCounts();
        if (info_.Format >= 2) {
            CheckFlows();
            CheckFireCounts();
        }
    }

private:
    std::string Path(const char* name) const { return (std::filesystem::path(dir_) / name).string(); }
    std::string Read(const char* name) const
    {
        try {
            // A pipe is read as it comes, as the merge reads the rest.
            return ReadStudyFile(dir_, name, StudyFileLimit(info_, name), true);
        } catch (const StudyFolderError& e) {
            // This overload reports through the error code instead of throwing and gives false
            // when the state of the file cannot be found out, so such a file is also named as one
            // that cannot be opened. For a file that is there, the reader's own message is kept
            // with the folder put in front.
            std::error_code error;
            if (!std::filesystem::exists(Path(name), error)) {
                throw StudyFolderError("cannot open " + Path(name));
            }
            throw StudyFolderError(dir_ + "/" + e.what());
        }
    }

    // Finds a column by its name, so the checks of runs.csv do not depend on the order of its
    // columns. The other tables must match a fixed header and are read by position.
    static std::size_t Column(const CsvReader& csv, const std::string& name)
    {
        const auto& header = csv.Header();
        const auto at = std::find(header.begin(), header.end(), name);
        if (at == header.end()) {
            csv.Fail("no column " + name);
        }
        return static_cast<std::size_t>(at - header.begin());
    }

    // Both ends belong to the range. Callers cast the result to an unsigned type for sums and
    // indices, so a low end of 0 or more is what keeps a negative field from turning into a huge
    // number. Some calls drop the result and want only the check.
    static std::int64_t Bounded(const CsvReader& csv, std::size_t k, std::int64_t low, std::int64_t high)
    {
        const std::int64_t value = csv.Integer(k);
        if (value < low || value > high) {
            csv.Fail(std::string(csv.Header()[k]) + " " + std::to_string(value) + " is not from " +
                     std::to_string(low) + " to " + std::to_string(high));
        }
        return value;
    }

    // The setting field of a row as an index into sums_.
    std::size_t SettingIndex(const CsvReader& csv) const
    {
        // With firstSetting_ 2 and settings_ 3 the field may be 2 to 4 and gives the index 0 to 2.
        // In a shard without runs the range is 1 to 0, which no value meets, so a single row is
        // refused.
        const auto s = Bounded(csv, 0, static_cast<std::int64_t>(firstSetting_),
                               static_cast<std::int64_t>(firstSetting_ + settings_) - 1);
        return static_cast<std::size_t>(static_cast<std::uint64_t>(s) - firstSetting_);
    }

    // Walks the rows beside a counter of the run expected next, so a missing, repeated or
    // misplaced run shows at the first row that departs from it. Fills sums_ on the way, which the
    // later checks take as their limits.
    void CheckRuns()
    {
        const std::string text = Read(RunsFile);
        CsvReader csv(Path(RunsFile), text);
        const std::size_t settingAt = Column(csv, "setting");
        const std::size_t runAt = Column(csv, "run");
        const std::size_t seedAt = Column(csv, "seed");
        const std::size_t generationsAt = Column(csv, "generations");
        const std::size_t peopleAt = Column(csv, "people_start");
        const std::size_t deadAt = Column(csv, "dead");
        const std::size_t crushedAt = Column(csv, "crushed");
        const std::size_t rescuedAt = Column(csv, "rescued");
        const std::size_t leftAt = Column(csv, "left");
        // SIZE_MAX stands for a column that format 1 does not have; the sum of the people below
        // then adds 0 for it.
        const std::size_t offFloorAt = info_.Format >= 2 ? Column(csv, "people_off_floor") : SIZE_MAX;
        std::vector<std::size_t> settingAts;
        for (const SettingRow& row : WindowSettingRows()) {
            settingAts.push_back(Column(csv, row.Column));
        }
        std::vector<std::size_t> exitAts;
        for (std::size_t k = 0; k < csv.Header().size(); ++k) {
            const std::string_view name = csv.Header()[k];
            // A setting's column can begin with exit_ too, as exit_seek does, so the names
            // RunColumns lists are passed over and only the rest count as exits. The size test
            // leaves out a bare "exit_" with no name after it.
            const bool setting = std::find(RunColumns().begin(), RunColumns().end(), name) != RunColumns().end();
            if (!setting && name.starts_with("exit_") && name.size() > 5) {
                exitAts.push_back(k);
            }
        }
        // Sized before the first row is read, so that the loop below can add by the place of the
        // exit's column.
        for (SettingSums& sums : sums_) {
            sums.ExitRescues.assign(exitAts.size(), 0);
        }
        std::uint64_t run = firstRun_;
        while (csv.Next()) {
            if (run > lastRun_) {
                csv.Fail("more runs than the shard's " + std::to_string(lastRun_ + 1 - firstRun_));
            }
            // The run's number alone tells its setting and its place there: with 100 runs a
            // setting, run 151 must be setting 2, run 51, and run 200 is still setting 2, run 100.
            const auto wantSetting = static_cast<std::int64_t>((run - 1) / info_.Runs + 1);
            const auto wantRun = static_cast<std::int64_t>((run - 1) % info_.Runs + 1);
            if (csv.Integer(settingAt) != wantSetting || csv.Integer(runAt) != wantRun) {
                csv.Fail("setting " + std::to_string(csv.Integer(settingAt)) + " run " +
                         std::to_string(csv.Integer(runAt)) + ", expected setting " + std::to_string(wantSetting) +
                         " run " + std::to_string(wantRun));
            }
            // The seeds start again at FirstSeed in each setting, so the same run number has the
            // same seed in all of them. The sum wraps at 32 bits: after a first seed of 4294967295
            // the second run expects 0.
            const std::uint32_t wantSeed = info_.FirstSeed + static_cast<std::uint32_t>(wantRun - 1);
            if (Bounded(csv, seedAt, 0, 0xFFFFFFFFLL) != wantSeed) {
                csv.Fail("seed " + std::string(csv.Fields()[seedAt]) + ", expected " + std::to_string(wantSeed));
            }
            const StudySetting& ran = info_.Settings[static_cast<std::size_t>(wantSetting - 1)];
            // settingAts was filled from the same rows in the same order, so k names one setting
            // in both lists.
            for (std::size_t k = 0; k < settingAts.size(); ++k) {
                if (csv.Integer(settingAts[k]) != static_cast<std::int64_t>(WindowSettingRows()[k].Get(ran))) {
                    csv.Fail("the settings differ from setting " + std::to_string(wantSetting) + " of study.json");
                }
            }
            if (csv.Integer(generationsAt) != info_.Generations) {
                csv.Fail("generations " + std::string(csv.Fields()[generationsAt]) + ", expected " +
                         std::to_string(info_.Generations));
            }
            // From format 2 on, people off the floor have a column of their own and are added,
            // since the outcomes below are held against everyone in the run.
            const std::int64_t people = Bounded(csv, peopleAt, 0, cells_) +
                                        (offFloorAt == SIZE_MAX ? 0 : Bounded(csv, offFloorAt, 0, cells_));
            const std::int64_t dead = Bounded(csv, deadAt, 0, cells_);
            const std::int64_t crushed = Bounded(csv, crushedAt, 0, cells_);
            const std::int64_t rescued = Bounded(csv, rescuedAt, 0, cells_);
            const std::int64_t left = Bounded(csv, leftAt, 0, cells_);
            // An upper limit, not an equation: a row whose outcomes account for fewer than its
            // people passes.
            if (dead + rescued + left > people) {
                csv.Fail("more dead, rescued and left than the " + std::to_string(people) + " people");
            }
            // The row has matched the expected setting by now, so the difference lies within
            // sums_.
            SettingSums& sums = sums_[static_cast<std::size_t>(wantSetting) - firstSetting_];
            ++sums.Runs;
            sums.Dead += static_cast<std::uint64_t>(dead);
            sums.Crushed += static_cast<std::uint64_t>(crushed);
            std::int64_t throughExits = 0;
            for (std::size_t e = 0; e < exitAts.size(); ++e) {
                const std::int64_t through = Bounded(csv, exitAts[e], 0, rescued);
                throughExits += through;
                sums.ExitRescues[e] += static_cast<std::uint64_t>(through);
            }
            // A file without exit columns has nothing to add up, and its rescued are then held
            // only against the people.
            if (!exitAts.empty() && throughExits != rescued) {
                csv.Fail("the exits' rescues add up to " + std::to_string(throughExits) + ", not to the " +
                         std::to_string(rescued) + " rescued");
            }
            ++run;
        }
        // The counter stands one past the last row read, so a file that ends early leaves it
        // short: for runs 151 to 320, a file of 100 rows stops at 251 and is reported as 100 runs
        // instead of 170.
        if (run != lastRun_ + 1) {
            throw StudyFolderError(Path(RunsFile) + " holds " + std::to_string(run - firstRun_) + " runs instead of " +
                                   std::to_string(lastRun_ + 1 - firstRun_));
        }
    }

    void CheckMaps()
    {
        const std::string text = Read(MapsFile);
        CsvReader csv(Path(MapsFile), text);
        csv.ExpectHeader(TableColumns(MapsTable, info_.Format));
        const auto cells = static_cast<std::size_t>(cells_);
        // One mark per cell and setting, laid out by setting, then row, then column. It catches a
        // repeated cell at once and, after the last row, one that never came.
        std::vector<char> seen(settings_ * cells, 0);
        std::vector<std::uint64_t> deaths(settings_, 0);
        std::vector<std::uint64_t> crushings(settings_, 0);
        // A run can count a cell once per generation and once more, so 100 runs of 200 generations
        // allow at most 100 * 201 = 20100 in the presence field.
        const std::int64_t presence = static_cast<std::int64_t>(info_.Generations) + 1;
        while (csv.Next()) {
            if (csv.Fields().size() < 6) {
                csv.Fail("too few fields");
            }
            const std::size_t s = SettingIndex(csv);
            const auto col = static_cast<std::size_t>(Bounded(csv, 1, 0, info_.Cols - 1));
            const auto row = static_cast<std::size_t>(Bounded(csv, 2, 0, info_.Rows - 1));
            const std::size_t index = s * cells + row * static_cast<std::size_t>(info_.Cols) + col;
            if (seen[index] != 0) {
                csv.Fail("a second row for cell " + std::to_string(col) + "," + std::to_string(row));
            }
            seen[index] = 1;
            const auto runs = static_cast<std::int64_t>(sums_[s].Runs);
            // Each value is bounded by the setting's sum before it is added, and the total is
            // compared after each row. The total thus stays within twice the sum from runs.csv,
            // and the error comes at the row that goes over.
            deaths[s] += static_cast<std::uint64_t>(Bounded(csv, 3, 0, static_cast<std::int64_t>(sums_[s].Dead)));
            crushings[s] +=
                static_cast<std::uint64_t>(Bounded(csv, 4, 0, static_cast<std::int64_t>(sums_[s].Crushed)));
            Bounded(csv, 5, 0, runs * presence);
            if (deaths[s] > sums_[s].Dead || crushings[s] > sums_[s].Crushed) {
                csv.Fail("more deaths or crushings on the map than in runs.csv");
            }
        }
        if (std::find(seen.begin(), seen.end(), 0) != seen.end()) {
            csv.FailFile("does not hold every cell of every setting once");
        }
    }

    // A file with at least `least` rows past its header, so that what is
    // kept for it stays within the size of the file.
    static void ExpectRows(const CsvReader& csv, std::string_view text, std::uint64_t least)
    {
        // Lines are counted in the text itself, the header being the one extra, so the caller can
        // refuse a short file before it sets aside memory for the rows.
        if (static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) < least + 1) {
            csv.FailFile("holds fewer than the " + std::to_string(least) + " rows of the shard's runs");
        }
    }

    void CheckCounts()
    {
        const std::string text = Read(CountsFile);
        CsvReader csv(Path(CountsFile), text);
        csv.ExpectHeader(TableColumns(CountsTable, info_.Format));
        const auto generations = static_cast<std::size_t>(info_.Generations);
        // One total for each figure of each generation of each setting. A row counts at least one
        // run and the total has to reach the setting's runs, so every total needs a row of its own
        // and this is also the least number of rows.
        const std::uint64_t cellsOfRuns = settings_ * generations * GenerationFigureCount;
        ExpectRows(csv, text, cellsOfRuns);
        std::vector<std::uint64_t> totals(cellsOfRuns, 0);
        while (csv.Next()) {
            const std::size_t s = SettingIndex(csv);
            const auto g = static_cast<std::size_t>(Bounded(csv, 1, 1, info_.Generations));
            const auto figure = FigureNamed(csv.Fields()[2]);
            if (!figure) {
                csv.Fail("unknown figure '" + std::string(csv.Fields()[2]) + "'");
            }
            Bounded(csv, 3, 0, cells_);
            // Setting, generation and figure from the outermost to the innermost. With 200
            // generations, setting index 1 and generation 3 give 202 before the figure is put in;
            // the check after the loop goes back by dividing by the figures, 202, and then by the
            // generations, 1.
            const std::size_t index = (s * generations + g - 1) * GenerationFigureCount + static_cast<std::size_t>(*figure);
            // A row says how many runs had one value of a figure in a generation, so the rows of a
            // figure and generation together have to count each run of the setting.
            totals[index] += static_cast<std::uint64_t>(Bounded(csv, 4, 1, static_cast<std::int64_t>(sums_[s].Runs)));
            if (totals[index] > sums_[s].Runs) {
                csv.Fail("counts more than the " + std::to_string(sums_[s].Runs) + " runs of the setting");
            }
        }
        for (std::size_t index = 0; index < totals.size(); ++index) {
            // Going over was refused row by row, so a difference here means that runs are left
            // uncounted, or that a figure of some generation has no row at all.
            if (totals[index] != sums_[index / GenerationFigureCount / generations].Runs) {
                csv.FailFile("does not count every run of every generation");
            }
        }
    }

    // Adds the rescues of each generation up per setting and exit and wants the same totals as the
    // exit columns of runs.csv. Too many are refused at their row, too few after the last one.
    void CheckFlows()
    {
        const std::string text = Read(FlowsFile);
        CsvReader csv(Path(FlowsFile), text);
        csv.ExpectHeader(TableColumns(FlowsTable, info_.Format));
        const std::size_t exits = info_.Exits.size();
        std::vector<std::uint64_t> rescued(settings_ * exits, 0);
        while (csv.Next()) {
            const std::size_t s = SettingIndex(csv);
            Bounded(csv, 1, 1, info_.Generations);
            const auto exit = std::find_if(info_.Exits.begin(), info_.Exits.end(),
                                           [&](const Exit& e) { return e.Column() == csv.Fields()[2]; });
            if (exit == info_.Exits.end()) {
                csv.Fail("unknown exit '" + std::string(csv.Fields()[2]) + "'");
            }
            const std::size_t e = static_cast<std::size_t>(exit - info_.Exits.begin());
            if (sums_[s].ExitRescues.size() != exits) {
                csv.Fail("the exits differ from runs.csv's");
            }
            const auto most = static_cast<std::int64_t>(sums_[s].ExitRescues[e]);
            rescued[s * exits + e] += static_cast<std::uint64_t>(Bounded(csv, 3, 0, most));
            if (rescued[s * exits + e] > sums_[s].ExitRescues[e]) {
                csv.Fail("more rescued through " + exit->Column() + " than in runs.csv");
            }
        }
        // An exit without rows has a total of 0 here, so it passes only if runs.csv has nobody
        // rescued through it either.
        for (std::size_t k = 0; k < rescued.size(); ++k) {
            if (rescued[k] != sums_[k / exits].ExitRescues[k % exits]) {
                csv.FailFile("the rescues through " + info_.Exits[k % exits].Column() + " differ from runs.csv's");
            }
        }
    }

    void CheckFireCounts()
    {
        const std::string text = Read(FireCountsFile);
        CsvReader csv(Path(FireCountsFile), text);
        csv.ExpectHeader(TableColumns(FireCountsTable, info_.Format));
        const auto cells = static_cast<std::size_t>(cells_);
        // Runs the fire has reached, per setting and cell, over all the generations.
        std::vector<std::uint64_t> runs(settings_ * cells, 0);
        while (csv.Next()) {
            const std::size_t s = SettingIndex(csv);
            const auto col = static_cast<std::size_t>(Bounded(csv, 1, 0, info_.Cols - 1));
            const auto row = static_cast<std::size_t>(Bounded(csv, 2, 0, info_.Rows - 1));
            Bounded(csv, 3, 1, info_.Generations);
            const std::size_t index = s * cells + row * static_cast<std::size_t>(info_.Cols) + col;
            runs[index] += static_cast<std::uint64_t>(Bounded(csv, 4, 1, static_cast<std::int64_t>(sums_[s].Runs)));
            // A run counts once at most for a cell, whichever generation its row names: of 100
            // runs, 60 in generation 12 and 41 in generation 13 make 101 and are refused at the
            // second row. A cell may have fewer or no rows, as fire need not reach it.
            if (runs[index] > sums_[s].Runs) {
                csv.Fail("fire reaches the cell in more than the " + std::to_string(sums_[s].Runs) + " runs");
            }
        }
    }

    // Held by reference, as is info_, so both arguments have to outlive the checker;
    // CheckShardFiles uses it up within one statement.
    const std::string& dir_;
    const StudyInfo& info_;
    std::uint64_t firstRun_;
    std::uint64_t lastRun_;
    // The largest number of people, dead or rescued that a field may hold: one for each cell of
    // the board.
    std::int64_t cells_;
    std::uint64_t firstSetting_ = 1;
    std::uint64_t settings_ = 0;
    std::vector<SettingSums> sums_;
};

}  // namespace

std::string ShardFilesChecksum(const std::string& dir, const std::string& model, int format)
{
    // Every file the merge reads, then the board.
    std::vector<const char*> names;
    // Tables that join from the counts are passed over, and so are those that came with a later
    // format than the shard's. The order of StudyTables is part of the result: moving a table
    // changes the checksum of shards already written.
    for (const StudyTable* table : StudyTables) {
        if (table->Join != ShardJoin::FromCounts && table->Format <= format) {
            names.push_back(table->Name);
        }
    }
    names.push_back(BoardFile);
    // The model goes into the text first, so the same files under another model give another
    // checksum.
    std::string text = "model " + model + "\n";
    for (const char* name : names) {
        const std::string bytes = ReadStudyFile(dir, name);
        // The name and the length come before the bytes, so where one file ends and the next
        // begins is fixed: moving bytes from the end of one file to the start of the next changes
        // the text.
        text.append(name).append(" ").append(std::to_string(bytes.size())).append("\n").append(bytes);
    }
    return BoardChecksum(text);
}

void CheckShardFiles(const std::string& dir, const StudyInfo& info, std::uint64_t firstRun, std::uint64_t lastRun)
{
    try {
        ShardChecker(dir, info, firstRun, lastRun).CheckAll();
    } catch (const StudyFolderError& e) {
        // The merge names a shard's lines as "<path>: line <n>".
        std::string what = e.what();
        const std::size_t line = what.find(" line ");
        if (what.starts_with(dir) && line != std::string::npos && line < what.find(": ")) {
            what.insert(line, ":");
        }
        throw StudyFolderError(what);
    }
}

}  // namespace flarvik
