#pragma once
// The "&Edycja" menu in the additions' bar of the main window: undo and
// redo of every change the user makes to the board, the tool palette, the
// import of a plan picture and the board saved as a picture. It only
// watches the window's commands and the board view, so a window where it is
// never used behaves as it always did.

#include <QObject>

#include "editing/EditHistory.h"
#include "ui/FileChooser.h"

class QAction;
class QMenu;
class TForm1;

namespace flarvik::editor {

class BoardTools;
class ToolPalette;

class EditorMenu final : public QObject {
public:
    // Made after the window has connected its own handlers, so what it does
    // on a command follows the command.
    explicit EditorMenu(TForm1& form);
    ~EditorMenu() override;

    static EditorMenu* Of(const TForm1& form);

    QMenu* Menu() const { return menu_; }
    QAction* UndoAction() const { return undo_; }
    QAction* RedoAction() const { return redo_; }
    QAction* PaletteAction() const { return palette_; }
    QAction* ImportAction() const { return import_; }
    QAction* PictureAction() const { return picture_; }

    // Makes the board as it stands a step of the history when it changed;
    // nothing during a run, whose generations are no steps.
    void Record();
    // Forgets the history: the board as it stands is the only step.
    void ResetHistory();
    void Undo();
    void Redo();
    const editing::EditHistory& History() const { return history_; }

    // Puts a board on the window as a load does (size, new board, cells).
    void PutBoard(const editing::BoardSnapshot& board);

    ToolPalette& Palette();
    void OpenPalette();
    BoardTools& Tools() { return *tools_; }
    void ImportPlan();
    void SavePicture();

private:
    void HookWindow();
    void UpdateActions();
    void KeepSelectionOnBoard();

    TForm1& form_;
    editing::EditHistory history_;
    QMenu* menu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* palette_ = nullptr;
    QAction* import_ = nullptr;
    QAction* picture_ = nullptr;
    BoardTools* tools_ = nullptr;
    ToolPalette* paletteWindow_ = nullptr;
    TFileChooser pictureChooser_{TFileChooser::Save};
};

}  // namespace flarvik::editor
