#pragma once
// "Szukaj ulepszeń planu": the design search of flarvik-search on a copy of
// the window's board with the window's settings, on every core in the
// background with its progress and a button that stops it; the ranking of
// the changes with their intervals and verdicts, the chosen change drawn
// over the board, and "Zastosuj", which makes it on the board as one step
// of the undo history. Not modal: the window goes on being used.

#include <functional>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "ui/WindowHandle.h"
#include "ui/analysis/SearchJob.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace flarvik::analysis {

class ChangeHighlight;

class SearchDialog final : public QDialog {
public:
    // `recordEdit` makes the board as it stands a step of the window's undo
    // history (nothing during a run).
    SearchDialog(const WindowHandle& window, std::function<void()> recordEdit);
    ~SearchDialog() override;

    // Starts the search; false (with a message) when the fields hold none.
    bool Start();
    void Cancel();
    // Takes in the search's state now (the timer does it otherwise).
    void Poll();
    bool Running() const { return job_ != nullptr && !finished_; }
    // Makes the change of the table's chosen row on the board, as one undo
    // step; false (with a message) when it cannot.
    bool Apply();

    // The flarvik-search command of the search (board.txt: the board saved).
    QStringList Command() const { return command_; }
    // After a search: the ranking, best first.
    const std::vector<search::RankedCandidate>& Ranking() const;
    const search::DesignSearch* Search() const;

    QComboBox* ObjectiveBox() const { return objective_; }
    QSpinBox* GenerationsBox() const { return generations_; }
    QSpinBox* RunsBox() const { return runs_; }
    QSpinBox* MaxRunsBox() const { return maxRuns_; }
    QLineEdit* SeedField() const { return seed_; }
    QSpinBox* ThreadsBox() const { return threads_; }
    QCheckBox* KindBox(search::ChangeKind kind) const { return kinds_[static_cast<int>(kind)]; }
    QPushButton* StartButton() const { return start_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ApplyButton() const { return apply_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* Status() const { return status_; }
    QTableWidget* Table() const { return table_; }
    const ChangeHighlight& Highlight() const;

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void Finished();
    void ShowRanking();
    void ShowChosen();
    void UpdateButtons();
    bool BoardIsThePlan() const;

    WindowHandle window_;
    std::function<void()> recordEdit_;
    std::unique_ptr<SearchJob> job_;
    bool finished_ = false;
    QStringList command_;
    QTimer* timer_ = nullptr;
    // The layer belongs to the view, which may go first when the window does.
    QPointer<ChangeHighlight> highlight_;

    QComboBox* objective_ = nullptr;
    QSpinBox* generations_ = nullptr;
    QSpinBox* runs_ = nullptr;
    QSpinBox* maxRuns_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QSpinBox* threads_ = nullptr;
    QCheckBox* kinds_[4] = {};
    QPushButton* start_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* method_ = nullptr;
    QLineEdit* commandField_ = nullptr;
};

}  // namespace flarvik::analysis
