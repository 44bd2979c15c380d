#pragma once
// The "&Ruch" menu beside "Analiza" in the corner of the menu bar: a dialog
// of its own picks the movement model of the runs and the extended model's
// parameters. With the classic model (the default) nothing else of the
// window changes; with the extended one the panel says so.

#include <memory>

#include <QObject>
#include <QString>

#include "engine/movement/MovementModel.h"

class QAction;
class QLabel;
class QMenu;
class TForm1;

namespace flarvik::movement {

class MovementMenu final : public QObject {
public:
    explicit MovementMenu(TForm1& form);
    ~MovementMenu() override;

    // The menu of the window `form`; nullptr before it is made.
    static MovementMenu* Of(const TForm1& form);

    QMenu* Menu() const { return menu_; }
    QAction* DialogAction() const { return dialog_; }
    QLabel* PanelNote() const { return note_; }

    const MovementSetting& Setting() const { return setting_; }
    // Takes effect at the next START; refused (false) while a run is in progress.
    bool Choose(const MovementSetting& setting);
    // Opens the dialog; a change made there goes through Choose.
    void OpenDialog();

private:
    TForm1& form_;
    QMenu* menu_ = nullptr;
    QAction* dialog_ = nullptr;
    QLabel* note_ = nullptr;
    MovementSetting setting_{};
};

// The movement of the window's runs, and a line that names it for the
// panel and the analysis windows: empty for the default model.
MovementSetting WindowMovement(const TForm1& form);
QString MovementNote(const MovementSetting& setting);

}  // namespace flarvik::movement
