#pragma once
// Writing a study into its folder (docs/study-folder.md): runs.csv streamed
// run by run, generations.csv and maps.csv setting by setting, counts.csv
// for a shard, board.txt at the start and study.json at the end, so a
// folder with study.json is complete.

#include <string>
#include <vector>

#include "study/Exits.h"
#include "study/StudyFolderPlacement.h"
#include "study/OutputFile.h"
#include "study/StudyRunner.h"
#include "study/StudyJson.h"

namespace flarvik {

class StudyFolderWriter final : public StudySink {
public:
    // Creates the folder (and its parents) if needed and writes board.txt
    // and the files' headers. `plan` must outlive the writer. With
    // FileSync::WithTheFolder the caller puts the files on the disk
    // (SyncFileSystem) before the folder they are in is put in place. Throws
    // StudyFolderError.
    StudyFolderWriter(const std::string& dir, const StudyBoard& board, const StudyPlan& plan, StudyIdentity identity,
                      FileSync sync = FileSync::OnClose);

    void RunDone(const RunRow& row) override;
    void SettingDone(int setting, const SettingFigures& figures) override;

    // Closes the files and writes study.json. Throws StudyFolderError.
    void Finish();

private:
    std::string dir_;
    const StudyPlan& plan_;
    StudyIdentity identity_;
    StudyBoardInfo boardInfo_;
    std::vector<Exit> exits_;
    FileSync sync_;
    OutputFile runs_;
    OutputFile generations_;
    OutputFile maps_;
    OutputFile flows_;
    OutputFile counts_;  // open for a shard only
    OutputFile fireCounts_;
};

// Runs the plan into the folder `dir`: true when complete, false when
// cancelled. The study is written into a fresh folder beside `dir` and put
// in its place only once complete (NewStudyFolder), study.json last, so `dir` is either as it
// was or the whole new study, and nothing is written through a link. A
// `dir` that holds files is refused unless control.Replace; a second writer
// on the same `dir` is refused while the first runs. Throws
// StudyFolderError, leaving `dir` as it was.
bool WriteStudyFolder(const std::string& dir, const StudyBoard& board, const StudyPlan& plan,
                      const StudyIdentity& identity, const StudyControl& control = {});

// The path of `name` inside folder `dir`.
std::string FolderFile(const std::string& dir, const char* name);

}  // namespace flarvik
