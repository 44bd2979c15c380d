/*
 * Keeps the window's movement choice and hands it to the run controller. The dialog's result goes
 * through Choose, which stores the setting, attaches or detaches the extended movement and brings
 * the panel note and the analysis menu in line. The ExtendedMovement belongs to this menu while
 * the controller gets a bare pointer to it, so the pointer has to be withdrawn before the menu
 * goes.
 */
#include "ui/movement/MovementMenu.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "engine/RunController.h"
#include "engine/extended/ExtendedMovement.h"
#include "ui/Unit1.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/movement/MovementDialog.h"

namespace flarvik::movement {

MovementMenu::MovementMenu(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("MovementMenu"));
    // Beside "Analiza" in the corner bar, never among the window's own menus.
    auto* corner = qobject_cast<QMenuBar*>(form.menuBar()->cornerWidget(Qt::TopRightCorner));
    // The corner bar is shared: one that is already there is used, and one is made only if there
    // is none.
    if (corner == nullptr) {
        corner = new QMenuBar(form.menuBar());
        form.menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
    }
    menu_ = corner->addMenu(QStringLiteral("Ruc&h"));
    dialog_ = menu_->addAction(QStringLiteral("&Model ruchu..."));
    connect(dialog_, &QAction::triggered, this, &MovementMenu::OpenDialog);
    note_ = new QLabel(form.Panel1);
    note_->setObjectName(QStringLiteral("MovementNote"));
    note_->setWordWrap(true);
    // Below the statistics, right of the legend, where the panel is empty.
    note_->setGeometry(178, 180, 268, 40);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->hide();
}

// This body runs before extended_ is destroyed, so the pointer is withdrawn while it is still
// valid. The form's run controller must still exist at this point.
MovementMenu::~MovementMenu()
{
    // The controller must not keep the movement that goes with this menu.
    form_.RunControl().SetExtendedMovement(nullptr);
}

// The class declares no Q_OBJECT, so the type alone would match other QObject children too; the
// object name set in the constructor is what picks the menu.
MovementMenu* MovementMenu::Of(const TForm1& form)
{
    return form.findChild<MovementMenu*>(QStringLiteral("MovementMenu"), Qt::FindDirectChildrenOnly);
}

bool MovementMenu::Choose(const MovementSetting& setting)
{
    if (form_.RunInProgress())
        return false;
    setting_ = setting;
    if (setting.Model == MovementModel::Extended) {
        // Made at the first extended choice and then reused. Going back to classic only detaches
        // it, and a later choice overwrites its Parameters.
        if (!extended_)
            extended_ = std::make_unique<ExtendedMovement>();
        extended_->Parameters = setting.Extended;
        form_.RunControl().SetExtendedMovement(extended_.get());
        note_->setText(MovementNote(setting));
        note_->show();
    } else {
        form_.RunControl().SetExtendedMovement(nullptr);
        note_->hide();
    }
    if (analysis::AnalysisMenu* analysis = analysis::AnalysisMenu::Of(form_))
        analysis->ShowMovementModel();
    return true;
}

void MovementMenu::OpenDialog()
{
    // The run flag only decides how the dialog looks; Choose tests for a run again before it
    // changes anything.
    MovementDialog dialog(&form_, setting_, form_.RunInProgress());
    if (dialog.exec() == QDialog::Accepted)
        Choose(dialog.Setting());
}

// Without a menu in the window the answer is a default MovementSetting, so callers need no null
// check.
MovementSetting WindowMovement(const TForm1& form)
{
    const MovementMenu* menu = MovementMenu::Of(form);
    return menu != nullptr ? menu->Setting() : MovementSetting{};
}

QString MovementNote(const MovementSetting& setting)
{
    if (setting.Model == MovementModel::Classic)
        return {};
    return QStringLiteral("Model ruchu: rozszerzony, %1 m na komórkę, %2 s na pokolenie; "
                          "nikt nie ginie z zagniecenia.")
        .arg(setting.Extended.CellSize, 0, 'g', 3)
        .arg(setting.Extended.StepTime(), 0, 'g', 3);
}

}  // namespace flarvik::movement
