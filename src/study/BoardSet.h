#pragma once
// A study over several boards: the board is one more dimension of the
// study, beside the swept settings, and every board runs every setting with
// the same seeds, so that the boards can be compared run by run.
//
// The folder holds boards/LABEL.txt for every board, studies/LABEL/ (the
// board's own study folder, the same as a study of that board alone), and
// runs.csv, generations.csv, maps.csv and flows.csv of all boards together,
// each line led by the board's label; study.json lists the boards.

#include <string>
#include <vector>

#include "study/StudyFolderPlacement.h"
#include "study/StudyRunner.h"
#include "study/StudyJson.h"

namespace flarvik {

inline constexpr const char* BoardsFolder = "boards";
inline constexpr const char* BoardStudiesFolder = "studies";
// The column that names the board in the files of all boards.
inline constexpr const char* BoardColumn = "board";

// One board of the study: its label (a file name, unique in the study), the
// file it was loaded from and the board itself (kept by the caller).
struct LabelledBoard {
    std::string Label;
    std::string File;
    const StudyBoard* Board = nullptr;
};

// The longest label, in bytes: every name made of it (LABEL.txt, and the
// temporary .LABEL.flarvik-XXXXXXXXXXXXXXXX its study is written in) must
// fit in a file name of 255 bytes.
inline constexpr std::size_t MaxBoardLabelBytes = 230;

// The default labels of board files: each file's name without its folder
// and ".txt", with what a CSV field or a file name cannot hold replaced by
// '_', cut to MaxBoardLabelBytes; a label taken already gets "-2", "-3", ...
std::vector<std::string> DefaultBoardLabels(const std::vector<std::string>& files);

// Why a label cannot name a board ("" when it can): it is a file name in
// the folder and a CSV field unquoted.
std::string WhyNotBoardLabel(const std::string& label);

// The command that repeats the study: the single-board command with every
// board after the first and a --label for each, always written.
std::vector<std::string> BoardSetCommandLine(const StudyRequest& request, const std::vector<std::string>& files,
                                             const std::vector<std::string>& labels);

// Runs the plan (its shard, if any, taken of every board's runs) on every
// board into `dir`: true when complete, false when cancelled (then without
// study.json). `identity.Command` is the command of the whole study.
// Throws StudyFolderError.
bool WriteBoardSetFolder(const std::string& dir, const std::vector<LabelledBoard>& boards, const StudyPlan& plan,
                         const StudyIdentity& identity, const StudyControl& control = {});

// Whether the folder's study.json lists several boards (false when it has
// none or cannot be read: the folder is then read as a single board's).
bool IsBoardSetFolder(const std::string& dir);

// The labels of a study of several boards, in order, and the folder of
// each board's own study. Throws StudyFolderError.
struct BoardSetEntry {
    std::string Label;
    std::string File;    // as the command named it
    std::string Folder;  // studies/LABEL inside the study folder
};
std::vector<BoardSetEntry> ReadBoardSetEntries(const std::string& dir);

// Reads a study of several boards as a reader of all its files does: each
// board's study as the report reads it, each board's file and the files of
// all boards together regular files no larger than the boards' own make
// them. Throws StudyFolderError naming the file.
void CheckBoardSetFolder(const std::string& dir);

// The command of the whole study, as its study.json records it.
std::vector<std::string> BoardSetCommand(const std::string& dir);

// Joins the shard folders of one study of several boards into `out`, byte
// for byte the folder the whole study writes. Throws StudyFolderError and
// leaves no file of its own in `out` then.
void MergeBoardSetFolders(const std::string& out, const std::vector<std::string>& shards,
                          ExistingFolder existing = ExistingFolder::Refuse);

}  // namespace flarvik
