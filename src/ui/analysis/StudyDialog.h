#pragma once
// "Badanie planszy": runs a copy of the current board many times with the
// current settings (or over a list of values of one setting) on every core
// in the background, with a progress bar, the time left and a button that
// cancels. The result shows the table of the casualties and the evacuation
// time (mean and 95 % confidence interval), the histograms and the
// evacuation curve, and is saved as a study folder with its report. The
// dialog is not modal: the window goes on being used during a study.

#include <functional>
#include <memory>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "study/StudyFolderPlacement.h"
#include "study/StudyRecord.h"
#include "ui/analysis/StudyJob.h"
#include "ui/WindowHandle.h"

class QCheckBox;
class QFileDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QScrollArea;
class QSplitter;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace flarvik::analysis {

struct ComparisonResult;
// The chooser of "Zapisz badanie...": a folder named by the user, new or
// existing (it can make one), taken from its name field alone; it refuses to
// close on a name that is no one folder.
QFileDialog* MakeStudyFolderChooser(QWidget* parent);
// The folder the chooser's name field names (the folder shown when it is
// empty); empty for quoted names (a list) or the root.
QString ChosenStudyFolder(const QFileDialog& chooser);

class StudyDialog final : public QDialog {
public:
    explicit StudyDialog(const WindowHandle& window);
    ~StudyDialog() override;

    // Called on the window's thread when a study has completed.
    std::function<void(std::shared_ptr<const flarvik::Study>)> OnResult;

    // Copies the board and the settings and starts the study; false (with a
    // message shown) when the fields hold no valid study.
    bool Start();
    // Asks the running study to end; the dialog notices on its timer.
    void Cancel();
    // Takes in the study's state now (the timer does it otherwise).
    void Poll();
    bool Running() const { return job_ != nullptr; }

    // Writes the last result as a study folder with its report into `dir`,
    // a new folder put in place when complete; a `dir` that holds anything is
    // replaced only when `existing` says so. False with `error` set when it
    // could not be written; `dir` is then as it was.
    bool SaveTo(const QString& dir, QString& error, ExistingFolder existing = ExistingFolder::Refuse);

    std::shared_ptr<const flarvik::Study> Result() const { return result_; }
    // The command of flarvik-batch that makes the same study (without --out).
    QStringList Command() const { return command_; }

    QSpinBox* RunsBox() const { return runs_; }
    QSpinBox* ThreadsBox() const { return threads_; }
    QLabel* IntervalNote() const { return intervalNote_; }
    QSpinBox* GenerationsBox() const { return generations_; }
    QLineEdit* SeedField() const { return seed_; }
    QCheckBox* SweepCheck() const { return sweepOn_; }
    QComboBox* SweepSetting() const { return sweepName_; }
    QLineEdit* SweepValues() const { return sweepValues_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* Status() const { return status_; }
    QTableWidget* Table() const { return table_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* SaveButton() const { return save_; }
    // Saved boards that the next study runs beside the current one, as one
    // study compared on the same seeds; none: the current board alone.
    void SetComparedBoards(const QStringList& files);
    QStringList ComparedBoards() const { return compared_; }
    QPushButton* CompareButton() const { return compare_; }
    // The comparison of the last study of several boards; hidden otherwise.
    QLabel* ComparisonView() const { return comparisonView_; }
    // The folder the running or last study is written into; empty when none.
    QString WorkFolder() const { return folder_ ? QFile::decodeName(folder_->Path().c_str()) : QString(); }
    // The pictures shown under the table.
    int PictureCount() const;
    // The settings the list offers to vary: those of every model, and the
    // parameters of the window's movement model (called when it changes).
    void ShowSweepChoices();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void Finished();
    void ShowResult();
    void ShowPictures();
    void AskSave();
    // The study folder inside the work folder.
    std::string StudyPath() const;
    void UpdateButtons();
    void AskComparedBoards();
    void FitTable();
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowHandle window_;
    std::unique_ptr<ScratchFolder> folder_;  // removed at exit too (ZAKOŃCZ during a study)
    std::unique_ptr<StudyJob> job_;
    std::shared_ptr<const flarvik::Study> result_;
    QStringList command_;
    QElapsedTimer clock_;
    QTimer* timer_ = nullptr;

    QSpinBox* runs_ = nullptr;
    QSpinBox* generations_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QCheckBox* sweepOn_ = nullptr;
    QComboBox* sweepName_ = nullptr;
    QLineEdit* sweepValues_ = nullptr;
    QSpinBox* threads_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* intervalNote_ = nullptr;
    QTableWidget* table_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QTimer* redraw_ = nullptr;
    int picturesWidth_ = 0;
    QComboBox* pictureSetting_ = nullptr;
    QVBoxLayout* pictures_ = nullptr;
    QStringList compared_;
    QPushButton* compare_ = nullptr;
    QLabel* comparedList_ = nullptr;
    QLabel* comparisonView_ = nullptr;
    QScrollArea* comparisonScroll_ = nullptr;
    std::shared_ptr<const ComparisonResult> comparison_;
};

}  // namespace flarvik::analysis
