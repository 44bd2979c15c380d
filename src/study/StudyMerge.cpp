/*
 * Joins the shards of one study into a folder for the whole study. Each shard's study.json and
 * board are read first, CheckShards sorts the shards and refuses an incomplete or mixed set, and
 * WriteMergedStudy checks the shards' files against their checksums before it writes. Run rows are
 * copied in shard order, while MergeBySetting sums the figures of settings split between shards,
 * which are then formatted by the same functions StudyFolderWriter uses. The sums rely on the
 * sorted order, in which settings do not go back. study.json is written last.
 */
#include "study/StudyMerge.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <type_traits>

#include "study/CsvReader.h"
#include "study/LineReader.h"
#include "study/OutputFile.h"
#include "study/SettingFigures.h"
#include "study/ShardCheck.h"
#include "study/StudyFileLimits.h"
#include "study/StudyFileText.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyFolderReader.h"
#include "study/StudyFolderWriter.h"
#include "study/StudyRunner.h"

namespace flarvik {

namespace {

// What a shard's study.json tells, and the whole study's file it stands for.
struct ShardFolder {
    std::string Dir;
    std::string WholeJson;  // study.json without the shard key
    flarvik::Shard Shard;
    std::uint64_t FirstRun = 0;  // study runs, from 1
    std::uint64_t LastRun = 0;
    std::string Files;  // the checksum of the shard's files
    std::string Board;  // board.txt
    StudyInfo Info;
};

// The study every shard belongs to, from the whole study's study.json.
struct MergedStudy {
    std::uint64_t Runs = 0;  // per setting
    std::uint64_t Settings = 0;
    int Cols = 0;
    int Rows = 0;
    std::int32_t Generations = 0;
};

ShardFolder ReadShardFolder(const std::string& dir)
{
    ShardFolder folder;
    folder.Dir = dir;
    const std::string jsonPath = FolderFile(dir, StudyFile);
    const std::string json = ReadRegularFile(jsonPath, jsonPath, MaxStudyJsonBytes);
    std::optional<ShardInfo> shard;
    try {
        folder.Info = ParseStudyJson(json, &shard);
    } catch (const StudyFolderError& e) {
        throw StudyFolderError(dir + ": " + e.what());
    }
    if (!shard) {
        throw StudyFolderError(dir + " is not a shard folder: " + jsonPath + " has no shard");
    }
    // The shard key is the writer's last line; without it the file is the
    // whole study's, byte for byte.
    const std::string tail = (shard->Files.empty() ? "" : ShardFilesJsonLine(shard->Files)) +
                             ShardJsonLine(shard->Part, shard->FirstRun, shard->LastRun) + "\n}\n";
    // The tail is rebuilt from the parsed values, so other spacing or a key after the shard is
    // refused. Cutting it off also removes the comma that ended the member before it, and the
    // closing brace is then put back to make WholeJson.
    if (!json.ends_with(tail)) {
        throw StudyFolderError(jsonPath + " has a damaged shard");
    }
    folder.Shard = shard->Part;
    folder.FirstRun = shard->FirstRun;
    folder.LastRun = shard->LastRun;
    folder.Files = shard->Files;
    folder.WholeJson = json.substr(0, json.size() - tail.size()) + "\n}\n";
    folder.Board =
        ReadRegularFile(FolderFile(dir, BoardFile), FolderFile(dir, BoardFile), StudyFileLimit(folder.Info, BoardFile));
    return folder;
}

MergedStudy ReadStudy(const ShardFolder& folder)
{
    const StudyInfo& info = folder.Info;
    MergedStudy study;
    study.Runs = info.Runs;
    study.Settings = info.Settings.size();
    study.Cols = info.Cols;
    study.Rows = info.Rows;
    study.Generations = info.Generations;
    // Only the first shard's board is hashed; CheckShards compares the others with it byte for
    // byte, so they need no checksum test of their own.
    if (BoardChecksum(folder.Board) != info.Checksum) {
        throw StudyFolderError(FolderFile(folder.Dir, BoardFile) + " is not the board of its study.json");
    }
    return study;
}

// Puts the shards in index order, refusing any set that is not 1..N of one
// study with the runs of each shard where ShardRange puts them.
MergedStudy CheckShards(std::vector<ShardFolder>& folders)
{
    if (folders.empty()) {
        throw StudyFolderError("no shard folder given");
    }
    // Taken from the first folder given, before sorting. That is enough because the comparison of
    // WholeJson below makes all shards describe the same study.
    const MergedStudy study = ReadStudy(folders[0]);
    const std::uint32_t count = folders[0].Shard.Count;
    // Format and model version are compared before the files as a whole, so that the message can
    // name the difference instead of only speaking of another study.
    for (const ShardFolder& f : folders) {
        if (f.Info.Format != folders[0].Info.Format) {
            throw StudyFolderError(f.Dir + " holds a study folder of format " + std::to_string(f.Info.Format) + ", " +
                                   folders[0].Dir + " one of format " + std::to_string(folders[0].Info.Format) +
                                   ": folders of different formats cannot be joined");
        }
        if (f.Info.ModelVersion != folders[0].Info.ModelVersion) {
            throw StudyFolderError(f.Dir + " holds a study of version " + std::to_string(f.Info.ModelVersion) +
                                   " of the " + f.Info.Model + " model, " + folders[0].Dir + " one of version " +
                                   std::to_string(folders[0].Info.ModelVersion) +
                                   ": studies of different versions of a model cannot be joined");
        }
    }
    for (const ShardFolder& f : folders) {
        if (f.WholeJson != folders[0].WholeJson || f.Board != folders[0].Board) {
            throw StudyFolderError(f.Dir + " is a shard of another study than " + folders[0].Dir);
        }
        if (f.Shard.Count != count) {
            throw StudyFolderError(f.Dir + " is shard " + std::to_string(f.Shard.Index) + "/" +
                                   std::to_string(f.Shard.Count) + ", not one of " + std::to_string(count));
        }
    }
    std::sort(folders.begin(), folders.end(),
              [](const ShardFolder& a, const ShardFolder& b) { return a.Shard.Index < b.Shard.Index; });
    // Sorting has put equal indexes side by side. This test has to precede the one for gaps:
    // shards 1, 1 and 2 of 2 would otherwise be reported as shard 2 missing.
    for (std::size_t k = 1; k < folders.size(); ++k) {
        if (folders[k].Shard.Index == folders[k - 1].Shard.Index) {
            throw StudyFolderError("shard " + std::to_string(folders[k].Shard.Index) + "/" + std::to_string(count) +
                                   " is given twice: " + folders[k - 1].Dir + " and " + folders[k].Dir);
        }
    }
    // The size test keeps the index in range when the last shards are absent. With shards 1 and 3
    // of 3 given, k = 2 finds index 3 in folders[1] and reports 2/3 as missing.
    for (std::uint32_t k = 1; k <= count; ++k) {
        if (k > folders.size() || folders[k - 1].Shard.Index != k) {
            throw StudyFolderError("shard " + std::to_string(k) + "/" + std::to_string(count) + " is missing");
        }
    }
    // Runs are numbered through all settings: 4 settings of 50 runs make 200. ShardRange counts
    // from 0 and leaves out its end, so a range with First 50 and End 100 must stand in the file
    // as runs 51 to 100.
    const std::uint64_t total = study.Runs * study.Settings;
    for (const ShardFolder& f : folders) {
        const RunRange range = ShardRange(total, f.Shard);
        if (f.FirstRun != range.First + 1 || f.LastRun != range.End) {
            throw StudyFolderError(FolderFile(f.Dir, StudyFile) + " does not hold the runs of shard " +
                                   std::to_string(f.Shard.Index) + "/" + std::to_string(count));
        }
    }
    return study;
}

// Field k of the current row as a whole number of `Integer`'s range.
template <typename Integer>
bool ParseField(const CsvReader& csv, std::size_t k, Integer& value)
{
    // On failure the caller's value is left untouched. For a 32-bit signed field 3000000000 is
    // above 2147483647 and is refused rather than wrapped. A 64-bit type needs no such range test;
    // its one bad case is a negative number read for an unsigned field.
    const std::int64_t read = csv.Integer(k);
    if (read < 0 && std::is_unsigned_v<Integer>) {
        return false;
    }
    if constexpr (sizeof(Integer) < sizeof(std::int64_t)) {
        if (read < std::numeric_limits<Integer>::min() || read > std::numeric_limits<Integer>::max()) {
            return false;
        }
    }
    value = static_cast<Integer>(read);
    return true;
}

StudyFolderError BadLine(const CsvReader& in)
{
    return StudyFolderError(in.File() + ": line " + std::to_string(in.LineNumber()) + " is damaged");
}

// The settings (from 1) a shard has runs of: [first, last], empty when
// first > last.
std::pair<std::uint64_t, std::uint64_t> SettingsOf(const ShardFolder& f, const MergedStudy& study)
{
    // An empty shard gets {1, 0}, which makes its number of settings 0 + 1 - 1 = 0 and lets no row
    // pass the range test in MergeBySetting.
    if (f.LastRun < f.FirstRun) {
        return {1, 0};
    }
    // With 100 runs per setting, a shard with runs 151 to 250 gives 150 / 100 + 1 = 2 and 249 /
    // 100 + 1 = 3. The settings at both ends may be shared with a neighbouring shard.
    return {(f.FirstRun - 1) / study.Runs + 1, (f.LastRun - 1) / study.Runs + 1};
}

void MergeRuns(const std::vector<ShardFolder>& folders, OutputFile& out)
{
    std::optional<std::vector<std::string_view>> header;
    std::string firstHeader;
    for (const ShardFolder& f : folders) {
        LineReader lines(FolderFile(f.Dir, RunsFile));
        CsvReader in(lines.Path(), lines);
        if (!header) {
            // This is an owned copy that outlives the shard's reader. After the first shard,
            // header only tells that one was seen; the comparison is made with firstHeader.
            firstHeader = JoinColumns(std::vector<std::string>(in.Header().begin(), in.Header().end()));
            header = in.Header();
            out.Write(firstHeader + "\n");
        } else if (JoinColumns(std::vector<std::string>(in.Header().begin(), in.Header().end())) != firstHeader) {
            throw StudyFolderError(lines.Path() + " has another header than the first shard's");
        }
        std::uint64_t rows = 0;
        while (in.Next()) {
            out.Buffer().append(in.Line());
            out.Buffer() += '\n';
            out.FlushIfLarge();
            ++rows;
        }
        // The last run is included: runs 51 to 100 need 100 + 1 - 51 = 50 rows. An empty shard,
        // whose last run is one below its first, needs 0.
        if (rows != f.LastRun + 1 - f.FirstRun) {
            throw StudyFolderError(lines.Path() + " holds " + std::to_string(rows) + " runs instead of " +
                                   std::to_string(f.LastRun + 1 - f.FirstRun));
        }
    }
}

// Reads the shards' rows of one file in shard order; settings never go back
// over that order, so a setting is complete when the next one begins.
// `add` takes a line's fields for the setting being summed; `flush` writes a
// setting.
// The shard's lines of `table` through the one CSV reader, its header as the
// table's description says.
struct TableLines {
    TableLines(const ShardFolder& f, const StudyTable& table)
        : lines(FolderFile(f.Dir, table.Name)), csv(lines.Path(), lines)
    {
        const std::vector<std::string> columns = TableColumns(table, f.Info.Format);
        if (!std::equal(csv.Header().begin(), csv.Header().end(), columns.begin(), columns.end())) {
            throw StudyFolderError(lines.Path() + " has a wrong header");
        }
    }
    LineReader lines;
    CsvReader csv;
};

// The setting being summed is kept across folders, so rows of one setting from two shards reach
// the same sums. With linesPerSetting 0 a shard's rows are not checked for number, as suits a
// table whose length depends on the data. Both callbacks work on the caller's sums: flush must
// write them and then clear them for the next setting.
template <typename Add, typename Flush>
void MergeBySetting(const std::vector<ShardFolder>& folders, const MergedStudy& study, const StudyTable& table,
                    std::uint64_t linesPerSetting, Add&& add, Flush&& flush)
{
    std::uint64_t current = 0;  // the setting being summed, 0 before the first
    std::uint64_t written = 0;
    for (const ShardFolder& f : folders) {
        TableLines read(f, table);
        CsvReader& in = read.csv;
        const auto [firstSetting, lastSetting] = SettingsOf(f, study);
        std::uint64_t previous = 0;
        std::uint64_t lines = 0;
        while (in.Next()) {
            std::uint64_t setting = 0;
            // previous starts at 0 for each shard and guards the order inside one file. The range
            // test guards the step between shards, as a shard's first setting is never below the
            // last one of the shard before it.
            if (!ParseField(in, 0, setting) || setting < firstSetting || setting > lastSetting || setting < previous) {
                throw BadLine(in);
            }
            if (setting != current) {
                // The finished setting is flushed before this row is added, or the row would be
                // counted in the wrong setting.
                if (current != 0) {
                    flush(current);
                    ++written;
                }
                current = setting;
            }
            previous = setting;
            if (!add(in)) {
                throw BadLine(in);
            }
            ++lines;
        }
        // A shard has a full block of rows for a setting even when it holds only some of its runs.
        // Settings 2 to 3 on a board of 10 by 8 cells need 2 * 80 = 160 rows of maps.csv.
        const std::uint64_t settings = lastSetting + 1 - firstSetting;
        if (linesPerSetting != 0 && lines != settings * linesPerSetting) {
            throw StudyFolderError(read.lines.Path() + " holds " + std::to_string(lines) + " rows instead of " +
                                   std::to_string(settings * linesPerSetting));
        }
    }
    // No later row announces the end of the last setting, so it is flushed here.
    if (current != 0) {
        flush(current);
        ++written;
    }
    // Without generations counts.csv has no rows at all.
    const bool expectRows = linesPerSetting != 0 || study.Generations > 0;
    if (expectRows && written != study.Settings) {
        throw StudyFolderError(std::string("the shards' ") + table.Name + " files do not cover every setting");
    }
}

// A shard's fire_counts.csv read setting by setting, in step with its
// maps.csv.
class FireCounts {
public:
    // One row is read ahead, so that AddTo can tell where a setting ends without losing the first
    // row of the next. The study is held by reference and must outlive this object.
    FireCounts(const ShardFolder& folder, const MergedStudy& study) : read_(folder, FireCountsTable), study_(study)
    {
        Advance();
    }

    // Adds the counts of `setting` (settings come in order) to `maps`.
    void AddTo(std::uint64_t setting, CellMaps& maps)
    {
        while (pending_ && setting_ == setting) {
            maps.FireArrival[maps.Index(col_, row_)].Add(generation_, count_);
            Advance();
        }
        // A row of a later setting stays pending for a later call. One that is still behind the
        // setting asked for was claimed by no call: a row of setting 0, say, is refused when
        // setting 1 is asked for.
        if (pending_ && setting_ < setting) {
            throw BadLine(read_.csv);
        }
    }

    void ExpectEnd() const
    {
        if (pending_) {
            throw BadLine(read_.csv);
        }
    }

private:
    void Advance()
    {
        CsvReader& in = read_.csv;
        pending_ = in.Next();
        if (!pending_) {
            return;
        }
        // AddTo uses these fields unchecked as a cell index and a generation, so a row out of
        // range has to be stopped here.
        if (!ParseField(in, 0, setting_) || !ParseField(in, 1, col_) || !ParseField(in, 2, row_) ||
            !ParseField(in, 3, generation_) || !ParseField(in, 4, count_) || col_ < 0 || row_ < 0 ||
            col_ >= study_.Cols || row_ >= study_.Rows || generation_ < 1 || generation_ > study_.Generations ||
            count_ == 0 || setting_ < previous_) {
            throw BadLine(in);
        }
        previous_ = setting_;
    }

    TableLines read_;
    const MergedStudy& study_;
    bool pending_ = false;
    std::uint64_t setting_ = 0;
    std::uint64_t previous_ = 0;
    int col_ = 0;
    int row_ = 0;
    std::int32_t generation_ = 0;
    std::uint64_t count_ = 0;
};

void MergeMaps(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    const int format = folders[0].Info.Format;
    CellMaps maps;
    maps.Resize(study.Cols, study.Rows);
    std::vector<std::unique_ptr<FireCounts>> fire;
    // Shards of a format older than this table have no such file to read; the maps are then
    // written in that same format.
    if (format >= FireCountsTable.Format) {
        for (const ShardFolder& f : folders) {
            fire.push_back(std::make_unique<FireCounts>(f, study));
        }
    }
    out.Write(TableHeader(MapsTable, format));
    MergeBySetting(
        folders, study, MapsTable, static_cast<std::uint64_t>(study.Cols) * study.Rows,
        [&](const CsvReader& f) {
            int col = 0;
            int row = 0;
            std::uint64_t values[3] = {};
            if (!ParseField(f, 1, col) || !ParseField(f, 2, row) || !ParseField(f, 3, values[0]) ||
                !ParseField(f, 4, values[1]) || !ParseField(f, 5, values[2]) || col < 0 || row < 0 ||
                col >= study.Cols || row >= study.Rows) {
                return false;
            }
            const std::size_t k = maps.Index(col, row);
            maps.Deaths[k] += values[0];
            maps.Crushings[k] += values[1];
            maps.Occupancy[k] += values[2];
            return true;
        },
        [&](std::uint64_t setting) {
            // Each shard is asked, whether or not it has runs of this setting; one without rows
            // for it adds nothing. This has to come before AppendMapLines, which takes study.Runs
            // because the sums now cover the whole setting and not one shard's part.
            for (const auto& counts : fire) {
                counts->AddTo(setting, maps);
            }
            AppendMapLines(out.Buffer(), static_cast<int>(setting), maps, study.Runs, format);
            out.FlushIfLarge();
            maps.Reset();
        });
    for (const auto& counts : fire) {
        counts->ExpectEnd();
    }
}

void MergeFlows(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    const std::vector<Exit>& exits = folders[0].Info.Exits;
    // Built for a board of 0 by 0, as only the exit flows are summed here and no figures of cells
    // are needed.
    SettingFigures figures(0, 0, study.Generations);
    out.Write(TableHeader(FlowsTable));
    MergeBySetting(
        folders, study, FlowsTable, static_cast<std::uint64_t>(study.Generations) * exits.size(),
        [&](const CsvReader& f) {
            std::int32_t generation = 0;
            std::uint64_t rescued = 0;
            // The row names its exit by column name, which is turned into a place in exits.
            // AppendFlowLines gets the same list, so both sides number the exits alike. An unknown
            // name makes the line count as damaged.
            const auto exit =
                std::find_if(exits.begin(), exits.end(), [&](const Exit& e) { return e.Column() == f.Fields()[2]; });
            if (!ParseField(f, 1, generation) || !ParseField(f, 3, rescued) || exit == exits.end() || generation < 1 ||
                generation > study.Generations) {
                return false;
            }
            figures.AddExitFlow(generation, static_cast<std::size_t>(exit - exits.begin()), rescued);
            return true;
        },
        [&](std::uint64_t setting) {
            AppendFlowLines(out.Buffer(), static_cast<int>(setting), figures, exits);
            out.FlushIfLarge();
            figures.Reset();
        });
}

// The figures are rebuilt from counts.csv, not from the shards' generations.csv. Each row says how
// often a value occurred, so the counts of a setting split between shards can simply be added. The
// number of rows depends on which values occurred, hence the 0 for linesPerSetting.
void MergeGenerations(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    SettingFigures figures(study.Cols, study.Rows, study.Generations);
    out.Write(TableHeader(GenerationsTable));
    MergeBySetting(
        folders, study, CountsTable, 0,
        [&](const CsvReader& f) {
            std::int32_t generation = 0;
            std::int32_t value = 0;
            std::uint64_t count = 0;
            const auto figure = FigureNamed(f.Fields()[2]);
            if (!ParseField(f, 1, generation) || !figure || !ParseField(f, 3, value) || !ParseField(f, 4, count) ||
                generation < 1 || generation > study.Generations || count == 0) {
                return false;
            }
            figures.At(generation, *figure).Add(value, count);
            return true;
        },
        [&](std::uint64_t setting) {
            // Each run gives one value per figure and generation, so the counts must add up to the
            // runs of a setting: for 100 runs, 60 from one shard and 40 from the next. This can
            // only be tested once the setting is complete.
            for (std::int32_t g = 1; g <= study.Generations; ++g) {
                for (int f = 0; f < GenerationFigureCount; ++f) {
                    if (figures.At(g, static_cast<GenerationFigure>(f)).Total() != study.Runs) {
                        throw StudyFolderError("the shards' counts.csv files do not hold every run of setting " +
                                               std::to_string(setting));
                    }
                }
            }
            AppendGenerationLines(out.Buffer(), static_cast<int>(setting), figures);
            out.FlushIfLarge();
            figures.Reset();
        });
}

}  // namespace

namespace {

std::vector<ShardFolder> ReadShardFolders(const std::string& out, const std::vector<std::string>& shards)
{
    std::vector<ShardFolder> folders;
    std::error_code error;
    for (const std::string& dir : shards) {
        // The folders are compared as files and not as text, so a link or another spelling of the
        // same path is caught too. A comparison that fails counts as false, and ReadShardFolder
        // then tries the folder.
        if (std::filesystem::exists(out) && std::filesystem::equivalent(out, dir, error)) {
            throw StudyFolderError("the merged folder " + out + " is also a shard folder");
        }
        folders.push_back(ReadShardFolder(dir));
    }
    return folders;
}

// Every file of every shard checked, then the whole study written into `dir`.
void WriteMergedStudy(const std::string& dir, const std::vector<ShardFolder>& folders, const MergedStudy& study,
                      FileSync sync)
{
    for (const ShardFolder& f : folders) {
        CheckShardFiles(f.Dir, f.Info, f.FirstRun, f.LastRun);
        if (f.Files.empty()) {
            throw StudyFolderError(FolderFile(f.Dir, StudyFile) + " has no checksum of the shard's files");
        }
        if (ShardFilesChecksum(f.Dir, f.Info.Model, f.Info.Format, f.Info.AssignedPeople > 0) != f.Files) {
            throw StudyFolderError(f.Dir + ": the files differ from their checksum in " + StudyFile);
        }
    }
    OutputFile runs(FolderFile(dir, RunsFile), sync);
    MergeRuns(folders, runs);
    OutputFile generations(FolderFile(dir, GenerationsFile), sync);
    MergeGenerations(folders, study, generations);
    OutputFile maps(FolderFile(dir, MapsFile), sync);
    MergeMaps(folders, study, maps);
    OutputFile flows;
    if (folders[0].Info.Format >= FlowsTable.Format) {
        flows.Open(FolderFile(dir, FlowsFile), sync);
        MergeFlows(folders, study, flows);
    }
    OutputFile board(FolderFile(dir, BoardFile), sync);
    board.Write(folders[0].Board);
    OutputFile assign;
    if (folders[0].Info.AssignedPeople > 0) {
        // Every shard holds the same file: the checksum of its files says so.
        assign.Open(FolderFile(dir, AssignFile));
        assign.Write(ReadStudyFile(folders[0].Dir, AssignFile, StudyFileLimit(folders[0].Info, AssignFile)));
    }
    // These files are closed before study.json is written, because a folder with study.json counts
    // as complete. flows and assign may never have been opened, so Close must accept that.
    for (OutputFile* file : {&runs, &generations, &maps, &flows, &board, &assign}) {
        file->Close();
    }
    OutputFile json(FolderFile(dir, StudyFile), sync);
    json.Write(folders[0].WholeJson);
    json.Close();
}

}  // namespace

void MergeStudyFolders(const std::string& out, const std::vector<std::string>& shards, ExistingFolder existing)
{
    std::vector<ShardFolder> folders = ReadShardFolders(out, shards);
    const MergedStudy study = CheckShards(folders);
    // Every file of every shard is checked before a byte is written; the
    // target is locked meanwhile, and a refusal leaves it as it was.
    NewStudyFolder output(out, existing);
    WriteMergedStudy(output.Dir(), folders, study, FileSync::OnClose);
    output.Commit();
}

// Writes straight into the given folder, without the NewStudyFolder that MergeStudyFolders uses.
// With FileSync::WithTheFolder the caller has to put the files on the disk before the folder is
// put in place. If an exception is thrown on the way, what was written so far stays there.
void MergeStudyFoldersInto(const std::string& dir, const std::vector<std::string>& shards)
{
    std::vector<ShardFolder> folders = ReadShardFolders(dir, shards);
    const MergedStudy study = CheckShards(folders);
    std::error_code error;
    // Makes one level only, so the parent folder must already exist.
    std::filesystem::create_directory(dir, error);
    if (!std::filesystem::is_directory(dir, error)) {
        throw StudyFolderError("cannot create the folder " + dir);
    }
    WriteMergedStudy(dir, folders, study, FileSync::WithTheFolder);
}

}  // namespace flarvik
