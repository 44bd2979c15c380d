#include "study/StudyMerge.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "study/LineReader.h"
#include "study/OutputFile.h"
#include "study/SettingFigures.h"
#include "study/ShardCheck.h"
#include "study/Study.h"
#include "study/StudyFiles.h"
#include "study/NewStudyFolder.h"
#include "study/StudyFileLimits.h"
#include "study/StudyFileText.h"
#include "study/StudyFolder.h"
#include "study/StudyReader.h"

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
    if (!json.ends_with(tail)) {
        throw StudyFolderError(jsonPath + " has a damaged shard");
    }
    folder.Shard = shard->Part;
    folder.FirstRun = shard->FirstRun;
    folder.LastRun = shard->LastRun;
    folder.Files = shard->Files;
    folder.WholeJson = json.substr(0, json.size() - tail.size()) + "\n}\n";
    folder.Board = ReadRegularFile(FolderFile(dir, BoardFile), FolderFile(dir, BoardFile),
                                   StudyFileLimit(folder.Info, BoardFile));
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
    const MergedStudy study = ReadStudy(folders[0]);
    const std::uint32_t count = folders[0].Shard.Count;
    for (const ShardFolder& f : folders) {
        if (f.Info.Format != folders[0].Info.Format) {
            throw StudyFolderError(f.Dir + " holds a study folder of format " + std::to_string(f.Info.Format) + ", " +
                                   folders[0].Dir + " one of format " + std::to_string(folders[0].Info.Format) +
                                   ": folders of different formats cannot be joined");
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
    for (std::size_t k = 1; k < folders.size(); ++k) {
        if (folders[k].Shard.Index == folders[k - 1].Shard.Index) {
            throw StudyFolderError("shard " + std::to_string(folders[k].Shard.Index) + "/" + std::to_string(count) +
                                   " is given twice: " + folders[k - 1].Dir + " and " + folders[k].Dir);
        }
    }
    for (std::uint32_t k = 1; k <= count; ++k) {
        if (k > folders.size() || folders[k - 1].Shard.Index != k) {
            throw StudyFolderError("shard " + std::to_string(k) + "/" + std::to_string(count) + " is missing");
        }
    }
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

// The fields of a line of numbers and names, split at the commas.
template <std::size_t N>
bool SplitFields(std::string_view line, std::array<std::string_view, N>& fields)
{
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t comma = line.find(',');
        if ((comma == std::string_view::npos) != (k + 1 == N)) {
            return false;
        }
        fields[k] = line.substr(0, comma);
        line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
    }
    return true;
}

template <typename Integer>
bool ParseField(std::string_view text, Integer& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

StudyFolderError BadLine(const LineReader& in)
{
    return StudyFolderError(in.Path() + ": line " + std::to_string(in.LineNumber()) + " is damaged");
}

void ExpectHeader(LineReader& in, std::string_view header)
{
    std::string_view line;
    if (!in.Next(line) || line != header.substr(0, header.size() - 1)) {
        throw StudyFolderError(in.Path() + " has a wrong header");
    }
}

// The settings (from 1) a shard has runs of: [first, last], empty when
// first > last.
std::pair<std::uint64_t, std::uint64_t> SettingsOf(const ShardFolder& f, const MergedStudy& study)
{
    if (f.LastRun < f.FirstRun) {
        return {1, 0};
    }
    return {(f.FirstRun - 1) / study.Runs + 1, (f.LastRun - 1) / study.Runs + 1};
}

void MergeRuns(const std::vector<ShardFolder>& folders, OutputFile& out)
{
    std::optional<std::string> header;
    for (const ShardFolder& f : folders) {
        LineReader in(FolderFile(f.Dir, RunsFile));
        std::string_view line;
        if (!in.Next(line)) {
            throw StudyFolderError(in.Path() + " is empty");
        }
        if (!header) {
            header = std::string(line);
            out.Write(*header + "\n");
        } else if (line != *header) {
            throw StudyFolderError(in.Path() + " has another header than the first shard's");
        }
        std::uint64_t rows = 0;
        while (in.Next(line)) {
            out.Buffer().append(line);
            out.Buffer() += '\n';
            out.FlushIfLarge();
            ++rows;
        }
        if (rows != f.LastRun + 1 - f.FirstRun) {
            throw StudyFolderError(in.Path() + " holds " + std::to_string(rows) + " runs instead of " +
                                   std::to_string(f.LastRun + 1 - f.FirstRun));
        }
    }
}

// Reads the shards' rows of one file in shard order; settings never go back
// over that order, so a setting is complete when the next one begins.
// `add` takes a line's fields for the setting being summed; `flush` writes a
// setting.
template <std::size_t N, typename Add, typename Flush>
void MergeBySetting(const std::vector<ShardFolder>& folders, const MergedStudy& study, const char* file,
                    const char* header, std::uint64_t linesPerSetting, Add&& add, Flush&& flush)
{
    std::uint64_t current = 0;  // the setting being summed, 0 before the first
    std::uint64_t written = 0;
    for (const ShardFolder& f : folders) {
        LineReader in(FolderFile(f.Dir, file));
        ExpectHeader(in, header);
        const auto [firstSetting, lastSetting] = SettingsOf(f, study);
        std::uint64_t previous = 0;
        std::uint64_t lines = 0;
        std::string_view line;
        std::array<std::string_view, N> fields;
        while (in.Next(line)) {
            std::uint64_t setting = 0;
            if (!SplitFields(line, fields) || !ParseField(fields[0], setting) || setting < firstSetting ||
                setting > lastSetting || setting < previous) {
                throw BadLine(in);
            }
            if (setting != current) {
                if (current != 0) {
                    flush(current);
                    ++written;
                }
                current = setting;
            }
            previous = setting;
            if (!add(fields)) {
                throw BadLine(in);
            }
            ++lines;
        }
        const std::uint64_t settings = lastSetting + 1 - firstSetting;
        if (linesPerSetting != 0 && lines != settings * linesPerSetting) {
            throw StudyFolderError(in.Path() + " holds " + std::to_string(lines) + " rows instead of " +
                                   std::to_string(settings * linesPerSetting));
        }
    }
    if (current != 0) {
        flush(current);
        ++written;
    }
    // Without generations counts.csv has no rows at all.
    const bool expectRows = linesPerSetting != 0 || study.Generations > 0;
    if (expectRows && written != study.Settings) {
        throw StudyFolderError(std::string("the shards' ") + file + " files do not cover every setting");
    }
}

// A shard's fire_counts.csv read setting by setting, in step with its
// maps.csv.
class FireCounts {
public:
    FireCounts(const ShardFolder& folder, const MergedStudy& study)
        : in_(FolderFile(folder.Dir, FireCountsFile)), study_(study)
    {
        ExpectHeader(in_, FireCountsHeader);
        Advance();
    }

    // Adds the counts of `setting` (settings come in order) to `maps`.
    void AddTo(std::uint64_t setting, CellMaps& maps)
    {
        while (pending_ && setting_ == setting) {
            maps.FireArrival[maps.Index(col_, row_)].Add(generation_, count_);
            Advance();
        }
        if (pending_ && setting_ < setting) {
            throw BadLine(in_);
        }
    }

    void ExpectEnd() const
    {
        if (pending_) {
            throw BadLine(in_);
        }
    }

private:
    void Advance()
    {
        std::string_view line;
        pending_ = in_.Next(line);
        if (!pending_) {
            return;
        }
        std::array<std::string_view, 5> f;
        if (!SplitFields(line, f) || !ParseField(f[0], setting_) || !ParseField(f[1], col_) ||
            !ParseField(f[2], row_) || !ParseField(f[3], generation_) || !ParseField(f[4], count_) || col_ < 0 ||
            row_ < 0 || col_ >= study_.Cols || row_ >= study_.Rows || generation_ < 1 ||
            generation_ > study_.Generations || count_ == 0 || setting_ < previous_) {
            throw BadLine(in_);
        }
        previous_ = setting_;
    }

    LineReader in_;
    const MergedStudy& study_;
    bool pending_ = false;
    std::uint64_t setting_ = 0;
    std::uint64_t previous_ = 0;
    int col_ = 0;
    int row_ = 0;
    std::int32_t generation_ = 0;
    std::uint64_t count_ = 0;
};

template <std::size_t N>
void MergeMapsOf(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out, int format,
                 const char* header)
{
    CellMaps maps;
    maps.Resize(study.Cols, study.Rows);
    std::vector<std::unique_ptr<FireCounts>> fire;
    if (format >= 2) {
        for (const ShardFolder& f : folders) {
            fire.push_back(std::make_unique<FireCounts>(f, study));
        }
    }
    out.Write(header);
    MergeBySetting<N>(
        folders, study, MapsFile, header, static_cast<std::uint64_t>(study.Cols) * study.Rows,
        [&](const std::array<std::string_view, N>& f) {
            int col = 0;
            int row = 0;
            std::uint64_t values[3] = {};
            if (!ParseField(f[1], col) || !ParseField(f[2], row) || !ParseField(f[3], values[0]) ||
                !ParseField(f[4], values[1]) || !ParseField(f[5], values[2]) || col < 0 || row < 0 ||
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

void MergeMaps(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    if (folders[0].Info.Format >= 2) {
        MergeMapsOf<8>(folders, study, out, 2, MapsHeader);
    } else {
        MergeMapsOf<6>(folders, study, out, 1, MapsHeaderFormat1);
    }
}

void MergeFlows(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    const std::vector<Exit>& exits = folders[0].Info.Exits;
    SettingFigures figures(0, 0, study.Generations);
    out.Write(FlowsHeader);
    MergeBySetting<4>(
        folders, study, FlowsFile, FlowsHeader, static_cast<std::uint64_t>(study.Generations) * exits.size(),
        [&](const std::array<std::string_view, 4>& f) {
            std::int32_t generation = 0;
            std::uint64_t rescued = 0;
            const auto exit = std::find_if(exits.begin(), exits.end(), [&](const Exit& e) { return e.Column() == f[2]; });
            if (!ParseField(f[1], generation) || !ParseField(f[3], rescued) || exit == exits.end() || generation < 1 ||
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

void MergeGenerations(const std::vector<ShardFolder>& folders, const MergedStudy& study, OutputFile& out)
{
    SettingFigures figures(study.Cols, study.Rows, study.Generations);
    out.Write(GenerationsHeader);
    MergeBySetting<5>(
        folders, study, CountsFile, CountsHeader, 0,
        [&](const std::array<std::string_view, 5>& f) {
            std::int32_t generation = 0;
            std::int32_t value = 0;
            std::uint64_t count = 0;
            const auto figure = FigureNamed(f[2]);
            if (!ParseField(f[1], generation) || !figure || !ParseField(f[3], value) || !ParseField(f[4], count) ||
                generation < 1 || generation > study.Generations || count == 0) {
                return false;
            }
            figures.At(generation, *figure).Add(value, count);
            return true;
        },
        [&](std::uint64_t setting) {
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

void MergeStudyFolders(const std::string& out, const std::vector<std::string>& shards, ExistingFolder existing)
{
    std::vector<ShardFolder> folders;
    std::error_code error;
    for (const std::string& dir : shards) {
        if (std::filesystem::exists(out) && std::filesystem::equivalent(out, dir, error)) {
            throw StudyFolderError("the merged folder " + out + " is also a shard folder");
        }
        folders.push_back(ReadShardFolder(dir));
    }
    const MergedStudy study = CheckShards(folders);

    NewStudyFolder output(out, existing);
    // Every file of every shard is checked before a byte is written; the
    // target is locked meanwhile, and a refusal leaves it as it was.
    for (const ShardFolder& f : folders) {
        CheckShardFiles(f.Dir, f.Info, f.FirstRun, f.LastRun);
        if (f.Files.empty()) {
            throw StudyFolderError(FolderFile(f.Dir, StudyFile) + " has no checksum of the shard's files");
        }
        if (ShardFilesChecksum(f.Dir, f.Info.Model, f.Info.Format) != f.Files) {
            throw StudyFolderError(f.Dir + ": the files differ from their checksum in " + StudyFile);
        }
    }
    const std::string& dir = output.Dir();
    OutputFile runs(FolderFile(dir, RunsFile));
    MergeRuns(folders, runs);
    OutputFile generations(FolderFile(dir, GenerationsFile));
    MergeGenerations(folders, study, generations);
    OutputFile maps(FolderFile(dir, MapsFile));
    MergeMaps(folders, study, maps);
    OutputFile flows;
    if (folders[0].Info.Format >= 2) {
        flows.Open(FolderFile(dir, FlowsFile));
        MergeFlows(folders, study, flows);
    }
    OutputFile board(FolderFile(dir, BoardFile));
    board.Write(folders[0].Board);
    for (OutputFile* file : {&runs, &generations, &maps, &flows, &board}) {
        file->Close();
    }
    OutputFile json(FolderFile(dir, StudyFile));
    json.Write(folders[0].WholeJson);
    json.Close();
    output.Commit();
}

}  // namespace flarvik
