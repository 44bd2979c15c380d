#pragma once
// The study dialog's comparison with saved boards: the boards loaded beside
// the current one, their labels, and the comparison read back from the
// study folder for the dialog's table and chart.

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

#include "board/Settings.h"
#include "study/StudyRunner.h"
#include "study/StudyRecord.h"

namespace flarvik::analysis {

// The label of the window's own board in a comparison.
inline constexpr const char* CurrentBoardLabel = "bieżąca";

// The boards of `files` loaded with the window's settings `base` (their
// spans their own), after the current board; false with `error` naming the
// file that cannot be loaded.
bool LoadComparedBoards(const QStringList& files, const Settings& base,
                        std::vector<std::unique_ptr<StudyBoard>>& boards, QString& error);

// The current board's label, then one for each file, all different.
std::vector<std::string> ComparisonLabels(const QStringList& files);

// The boards' own studies read back from a folder of several boards.
struct ComparisonResult {
    std::vector<std::string> labels;
    std::vector<std::unique_ptr<Study>> studies;
};
ComparisonResult ReadComparison(const std::string& folder);

// The verdicts, the variants and their differences from the current board,
// as rich text for a label.
QString ComparisonHtml(const ComparisonResult& result);
// The evacuation curves of all variants in one chart.
QPixmap ComparisonCurves(const ComparisonResult& result);

// Copies every file of the study folder `from` into `to`, study.json of
// the folder last; false with `error` naming the file.
bool CopyStudyTree(const std::string& from, const std::string& to, QString& error);

}  // namespace flarvik::analysis
