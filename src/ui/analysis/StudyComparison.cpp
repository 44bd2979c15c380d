/*
 * Loads the boards to be compared and gives them distinct labels before a study starts, then reads
 * the finished study back and turns it into rich text and a chart. Labels and studies travel as
 * two parallel vectors in a ComparisonResult, and both views pair them up by index in the same
 * way. The functions share no state. Failures in loading a board and in copying files come back as
 * false with a Polish message for the user.
 */
#include "ui/analysis/StudyComparison.h"

#include <QPainter>

#include <filesystem>
#include <set>
#include <system_error>

#include "files/BoardFile.h"
#include "platform/Exceptions.h"
#include "report/Comparison.h"
#include "report/ComparisonCharts.h"
#include "report/ComparisonPage.h"
#include "study/BoardSet.h"
#include "study/StudyFiles.h"
#include "study/StudyFolderReader.h"

namespace flarvik::analysis {

namespace {

// The pairs point into `result` without owning the studies, so they may be used only while
// `result` lives. Both vectors must be equally long, since `labels` is indexed by the position of
// the study.
std::vector<std::pair<std::string, const Study*>> Labelled(const ComparisonResult& result)
{
    std::vector<std::pair<std::string, const Study*>> boards;
    for (std::size_t k = 0; k < result.studies.size(); ++k)
        boards.emplace_back(result.labels[k], result.studies[k].get());
    return boards;
}

}  // namespace

bool LoadComparedBoards(const QStringList& files, const Settings& base,
                        std::vector<std::unique_ptr<StudyBoard>>& boards, QString& error)
{
    // Stops at the first file that fails. Boards loaded before it stay in `boards`, so a caller
    // that gets false should drop the vector, as StudyDialog::Start does.
    for (const QString& file : files) {
        auto board = std::make_unique<StudyBoard>();
        board->Settings = base;
        try {
            LoadBoardFile(file.toStdString(), board->Cells, board->NextCells, board->Settings);
        } catch (const Exception& e) {
            error = QStringLiteral("Nie można wczytać planszy %1: %2").arg(file, QString::fromStdString(e.what()));
            return false;
        }
        boards.push_back(std::move(board));
    }
    return true;
}

std::vector<std::string> ComparisonLabels(const QStringList& files)
{
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    std::vector<std::string> labels{CurrentBoardLabel};
    std::set<std::string> taken{CurrentBoardLabel};
    // The suffix counts up from 2 until the label is free. If the default labels are "hala",
    // "hala" and "hala-2", the results are "hala", "hala-2" and "hala-2-2". The current board's
    // label is taken from the start, so a file cannot receive it.
    for (const std::string& label : DefaultBoardLabels(paths)) {
        std::string unique = label;
        for (int n = 2; taken.contains(unique); ++n)
            unique = label + "-" + std::to_string(n);
        taken.insert(unique);
        labels.push_back(unique);
    }
    return labels;
}

ComparisonResult ReadComparison(const std::string& folder)
{
    ComparisonResult result;
    for (const BoardSetEntry& entry : ReadBoardSetEntries(folder)) {
        result.labels.push_back(entry.Label);
        result.studies.push_back(std::make_unique<Study>(ReadStudyFolder(entry.Folder)));
    }
    return result;
}

QString ComparisonHtml(const ComparisonResult& result)
{
    // front() below needs at least one study; without any the text is empty.
    if (result.studies.empty())
        return {};
    const std::vector<report::Variant> variants = report::VariantsOf(Labelled(result));
    return QString::fromStdString(report::ComparisonSection(variants, 0, result.studies.front()->Info.StepTime));
}

QPixmap ComparisonCurves(const ComparisonResult& result)
{
    const std::vector<report::Variant> variants = report::VariantsOf(Labelled(result));
    const QSize size = report::CurvesSize(variants, 720);
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    report::PaintCurves(painter, size, "Ewakuacja wszystkich wariantów (średni odsetek uratowanych)", variants,
                        result.studies.empty() ? std::nullopt : result.studies.front()->Info.StepTime);
    return pixmap;
}

bool CopyStudyTree(const std::string& from, const std::string& to, QString& error)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path last = fs::path(to) / StudyFile;
    fs::create_directories(to, failed);
    // The old study file goes first and the new one is copied after the loop, so a copy that
    // breaks off halfway leaves no study file at the top of `to`.
    fs::remove(last, failed);
    for (auto it = fs::recursive_directory_iterator(from, failed); !failed && it != fs::recursive_directory_iterator();
         it.increment(failed)) {
        const fs::path inside = fs::relative(it->path(), from);
        // `inside` is relative to `from`, so this skips the top folder's study file alone. Files
        // of that name in subfolders are copied in the loop.
        if (inside == StudyFile)
            continue;
        const fs::path target = fs::path(to) / inside;
        if (it->is_directory()) {
            fs::create_directories(target, failed);
        } else {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, failed);
        }
        if (failed) {
            error = QStringLiteral("Nie można zapisać pliku %1").arg(QString::fromStdString(target.string()));
            return false;
        }
    }
    if (!failed)
        fs::copy_file(fs::path(from) / StudyFile, last, fs::copy_options::overwrite_existing, failed);
    if (failed) {
        error = QStringLiteral("Nie można zapisać pliku %1").arg(QString::fromStdString(last.string()));
        return false;
    }
    return true;
}

}  // namespace flarvik::analysis
