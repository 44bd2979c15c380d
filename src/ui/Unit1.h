#pragma once
// The main window: the board view above a panel with the statistics, the
// START/STOP button, the brush button and the colour legend, and the menu.
// It holds the fourteen settings as its own data members.

#include <cstdint>
#include <memory>
#include <string>

#include <QMainWindow>

#include "board/Settings.h"
#include "ui/BoardView.h"
#include "ui/FileChooser.h"

class QAction;
class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;

namespace flarvik {
class LastRun;
class RunController;
}

class TForm1 : public QMainWindow, public flarvik::Settings {
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The board view and the panel below it.
    TStringGrid* StringGrid1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit1 = nullptr;  // people on the board
    QLineEdit* Edit2 = nullptr;  // dead in the fire (running total)
    QLineEdit* Edit3 = nullptr;  // crushed (running total)
    QLineEdit* Edit4 = nullptr;  // generations of a run
    QLineEdit* Edit5 = nullptr;  // rescued (running total)
    QPushButton* Button1 = nullptr;  // "Zeruj statystyki"
    QPushButton* Button2 = nullptr;  // "START" / "STOP"
    QPushButton* Button3 = nullptr;  // left-button brush "Ogień" / "Ściany"
    QPushButton* Button4 = nullptr;  // "ZAKOŃCZ"

    // The colour legend: five fixed swatches with their labels.
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;

    // The menu.
    QMenu* plik1 = nullptr;
    QAction* Nowaplansza1 = nullptr;
    QAction* Zapiszplansz1 = nullptr;
    QAction* Wczytajplansz1 = nullptr;
    QAction* Koniecpracy1 = nullptr;
    QMenu* opcje1 = nullptr;
    QAction* Rozmiarplanszy1 = nullptr;
    QAction* Parametryewolucji1 = nullptr;
    QAction* Parametrykomrki1 = nullptr;
    QAction* Parametryprogramu1 = nullptr;
    QAction* Pomoc1 = nullptr;

    TFileChooser OpenDialog1{TFileChooser::Open};
    TFileChooser SaveDialog1{TFileChooser::Save};

    // Handlers, and the exit-distance computation.
    void Wylicz_odleglosci();
    void Button2Click();
    void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGrid1MouseDown(Qt::MouseButton button, int x, int y);
    void Nowaplansza1Click();
    void Zapiszplansz1Click();
    void Wczytajplansz1Click();
    // The load of "Wczytaj planszę" from a file already chosen (also the
    // board file named on the command line).
    void OpenBoardFile(const std::string& path);
    void Koniecpracy1Click();
    void Parametryewolucji1Click();
    void FormCreate();
    void Rozmiarplanszy1Click();
    void Pomoc1Click();
    void Button1Click();
    void Parametrykomrki1Click();
    void Parametryprogramu1Click();
    void Button3Click();
    void StringGrid1MouseMove(int x, int y);
    void StringGrid1MouseUp(Qt::MouseButton button, int x, int y);
    void Button4Click();

    // Sets the spans to a board of the given visible size, sizes the board
    // view to match and builds a new board there: what start-up, loading and
    // the size dialog do whenever the size changes.
    void SetBoardSize(int visibleCols, int visibleRows);

    // The run behind Button2, with the window as its host; an observer and
    // the pause may be set on it (also during a run).
    flarvik::RunController& RunControl();

    // True from the start of a run until it has ended.
    bool RunInProgress() const;
    // The last run, kept whether or not any addition watches the runs.
    const flarvik::LastRun& LastRunKept() const;

    // The next run seeds its random source with `seed` instead of the clock
    // (a replay of a run); the runs after it take the clock again.
    void SeedNextRun(std::uint32_t seed);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildPanel();
    void BuildLegend();
    void BuildMenu();
    void ConnectHandlers();
    void CreateRunController();
    void CloseIfAskedDuringRun();

    // The run's host and controller, defined with the host in Unit1Run.cpp.
    struct RunParts;
    struct RunPartsDeleter {
        void operator()(RunParts* parts) const;
    };
    std::unique_ptr<RunParts, RunPartsDeleter> run_;
    bool closeAfterRun_ = false;
};

extern TForm1* Form1;
