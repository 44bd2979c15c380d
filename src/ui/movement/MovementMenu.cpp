/*
 * Keeps the movement setting for the window's runs and offers a menu entry to edit it. OpenDialog
 * hands the stored setting to a MovementDialog and, on OK, passes the result to Choose, which
 * stores it, gives it to the run controller and refreshes the panel note and the analysis menu.
 * The object is found through Of, by its name among the window's direct children; WindowMovement
 * answers with a default setting while there is none.
 */
#include "ui/movement/MovementMenu.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>

#include "engine/RunController.h"
#include "ui/Unit1.h"
#include "ui/analysis/AnalysisMenu.h"
#include "ui/movement/MovementDialog.h"

namespace flarvik::movement {

MovementMenu::MovementMenu(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("MovementMenu"));
    // Beside "Analiza" in the corner bar, never among the window's own menus.
    auto* corner = qobject_cast<QMenuBar*>(form.menuBar()->cornerWidget(Qt::TopRightCorner));
    // A corner bar already there is used again, as setting another would take its place.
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

MovementMenu::~MovementMenu() = default;

MovementMenu* MovementMenu::Of(const TForm1& form)
{
    return form.findChild<MovementMenu*>(QStringLiteral("MovementMenu"), Qt::FindDirectChildrenOnly);
}

// The test for a run is made here too, since a caller need not come through the dialog. A refusal
// leaves the stored setting as it was.
bool MovementMenu::Choose(const MovementSetting& setting)
{
    if (form_.RunInProgress())
        return false;
    setting_ = setting;
    form_.RunControl().ChooseMovement(setting);
    note_->setText(MovementNote(setting));
    // A model that is not Named gives an empty text, which hides the label.
    note_->setVisible(!note_->text().isEmpty());
    if (analysis::AnalysisMenu* analysis = analysis::AnalysisMenu::Of(form_))
        analysis->ShowMovementModel();
    return true;
}

void MovementMenu::OpenDialog()
{
    MovementDialog dialog(&form_, setting_, form_.RunInProgress());
    if (dialog.exec() == QDialog::Accepted)
        Choose(dialog.Setting());
}

MovementSetting WindowMovement(const TForm1& form)
{
    const MovementMenu* menu = MovementMenu::Of(form);
    return menu != nullptr ? menu->Setting() : MovementSetting{};
}

// Put together from what the model says of itself: with a cell of 0.4 m and a step of 0.3333 s the
// middle part reads ", 0,4 m na komórkę, 0,333 s na pokolenie".
QString MovementNote(const MovementSetting& setting)
{
    const MovementModel& model = *setting.Model;
    if (!model.Named)
        return {};
    QString note = QStringLiteral("Model ruchu: ") + QString::fromUtf8(model.Label);
    if (model.HasStepTime) {
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        note += QStringLiteral(", %1 m na komórkę, %2 s na pokolenie")
                    .arg(polish.toString(model.CellSize(setting.Parameters), 'g', 3),
                         polish.toString(model.StepTime(setting.Parameters), 'g', 3));
    }
    if (!model.CanCrush)
        note += QStringLiteral("; nikt nie ginie z zagniecenia");
    return note + QStringLiteral(".");
}

}  // namespace flarvik::movement
