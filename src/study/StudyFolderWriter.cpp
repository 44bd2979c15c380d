/*
 * Streams the results of a running study into its folder. The constructor writes the board and
 * opens the tables with their headers, RunDone and SettingDone append to the tables' buffers while
 * RunStudy works, and Finish closes the tables before it writes study.json. A shard also gets
 * tables of raw counts, from which a merge can rebuild the figures of a setting that several
 * shards share. WriteStudyFolder does all this in a NewStudyFolder and commits it only after
 * Finish.
 */
#include "study/StudyFolderWriter.h"

#include <filesystem>
#include <system_error>

#include "files/BoardFile.h"
#include "study/AssignedExits.h"
#include "study/ShardCheck.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderPlacement.h"
#include "study/StudyFolderReader.h"

namespace flarvik {

std::string FolderFile(const std::string& dir, const char* name)
{
    return (std::filesystem::path(dir) / name).string();
}

StudyFolderWriter::StudyFolderWriter(const std::string& dir, const StudyBoard& board, const StudyPlan& plan,
                                     StudyIdentity identity, FileSync sync)
    : dir_(dir), plan_(plan), identity_(std::move(identity)), sync_(sync)
{
    // The error code is not looked at: what counts is whether a folder is there afterwards, so one
    // that already existed is accepted.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir)) {
        throw StudyFolderError("cannot create the folder " + dir);
    }
    const int spanCols = board.Settings.SpanCols;
    const int spanRows = board.Settings.SpanRows;
    exits_ = FindExits(board.Cells, spanCols, spanRows);

    const std::string boardText = FormatBoardText(board.Cells, spanCols, spanRows);
    // The span is two columns and two rows larger than the size recorded: a span of 22 by 12 is
    // recorded as 20 by 10.
    boardInfo_ = {spanCols - 2, spanRows - 2, BoardChecksum(boardText)};
    OutputFile boardFile(FolderFile(dir, BoardFile), sync_);
    boardFile.Write(boardText);
    boardFile.Close();
    if (const std::string assigned = AssignedExitsText(plan.Request.Movement.Parameters); !assigned.empty()) {
        OutputFile assignFile(FolderFile(dir, AssignFile));
        assignFile.Write(assigned);
        assignFile.Close();
    }

    runs_.Open(FolderFile(dir, RunsFile), sync_);
    runs_.Write(RunsHeader(exits_, plan_.Request.Movement));
    generations_.Open(FolderFile(dir, GenerationsFile), sync_);
    generations_.Write(TableHeader(GenerationsTable));
    maps_.Open(FolderFile(dir, MapsFile), sync_);
    maps_.Write(TableHeader(MapsTable));
    flows_.Open(FolderFile(dir, FlowsFile), sync_);
    flows_.Write(TableHeader(FlowsTable));
    if (plan.Request.Shard) {
        counts_.Open(FolderFile(dir, CountsFile), sync_);
        counts_.Write(TableHeader(CountsTable));
        fireCounts_.Open(FolderFile(dir, FireCountsFile), sync_);
        fireCounts_.Write(TableHeader(FireCountsTable));
    }
}

void StudyFolderWriter::RunDone(const RunRow& row)
{
    // Settings count from 1 in the rows and from 0 in the plan, so setting 1 reads Settings[0].
    AppendRunLine(runs_.Buffer(), row, plan_.Settings[static_cast<std::size_t>(row.Setting - 1)],
                  plan_.Request.Generations, plan_.Request.Movement);
    runs_.FlushIfLarge();
}

void StudyFolderWriter::SettingDone(int setting, const SettingFigures& figures)
{
    AppendGenerationLines(generations_.Buffer(), setting, figures);
    generations_.FlushIfLarge();
    AppendMapLines(maps_.Buffer(), setting, figures.Maps(), figures.Runs());
    maps_.FlushIfLarge();
    AppendFlowLines(flows_.Buffer(), setting, figures, exits_);
    flows_.FlushIfLarge();
    if (counts_.IsOpen()) {
        AppendCountLines(counts_.Buffer(), setting, figures);
        counts_.FlushIfLarge();
        AppendFireCountLines(fireCounts_.Buffer(), setting, figures.Maps());
        fireCounts_.FlushIfLarge();
    }
}

void StudyFolderWriter::Finish()
{
    // Closing comes before the checksum, which is taken from the files in the folder: rows still
    // in a buffer would be missing from it. For a whole study counts_ and fireCounts_ were never
    // opened, so Close must accept that.
    runs_.Close();
    generations_.Close();
    maps_.Close();
    flows_.Close();
    counts_.Close();
    fireCounts_.Close();
    std::string filesChecksum;
    if (plan_.Request.Shard) {
        filesChecksum = ShardFilesChecksum(dir_, plan_.Request.Movement.Model->Name, StudyFormat,
                                           !plan_.Request.Movement.Parameters.Extended.Assigned.empty());
    }
    OutputFile json(FolderFile(dir_, StudyFile), sync_);
    json.Write(FormatStudyJson(identity_, plan_, boardInfo_, exits_, filesChecksum));
    json.Close();
}

bool WriteStudyFolder(const std::string& dir, const StudyBoard& board, const StudyPlan& plan,
                      const StudyIdentity& identity, const StudyControl& control)
{
    NewStudyFolder folder(dir, control.Replace ? ExistingFolder::Replace : ExistingFolder::Refuse);
    {
        // The inner block ends the writer, and with it its files, before Commit puts the folder in
        // place.
        StudyFolderWriter writer(folder.Dir(), board, plan, identity);
        // A cancelled run leaves without Finish or Commit, so no study.json is written.
        if (!RunStudy(board, plan, writer, control)) {
            return false;
        }
        writer.Finish();
    }
    folder.Commit();
    return true;
}

}  // namespace flarvik
