/*
 * Bundles references to the main window, its board and its run with callbacks that act on its
 * widgets when called.
 */
#include "ui/WindowHandle.h"

#include <array>

#include <QLineEdit>
#include <QPushButton>

#include "ui/BoardBlockPainter.h"
#include "ui/Unit1.h"
#include "ui/Unit1State.h"
#include "ui/movement/MovementMenu.h"

namespace flarvik {

// The window's run parts must exist already, since RunControl and LastRunKept dereference them;
// the handle owns nothing and must not outlive the form.
WindowHandle HandleOf(TForm1& form)
{
    // Indexed by the enum's numeric value without a bounds check, so reordering RunField means
    // reordering this list.
    const std::array<QLineEdit*, 5> fields{form.Edit4, form.Edit1, form.Edit2, form.Edit3, form.Edit5};  // by RunField
    return {form,
            form,
            Cells,
            NextCells,
            form.RunControl(),
            *form.StringGrid1,
            [fields](RunField field) { return fields[static_cast<std::size_t>(field)]->text(); },
            [fields](RunField field, const QString& text) { fields[static_cast<std::size_t>(field)]->setText(text); },
            [&form] { form.Button2->click(); },
            [&form](std::uint32_t seed) { form.SeedNextRun(seed); },
            [&form](const CellGrid* cells) {
                // Looked up by name on each call; without such a child the call does nothing.
                if (auto* painter = dynamic_cast<BoardBlockPainter*>(
                        form.findChild<QObject*>(QStringLiteral("BoardBlockPainter"), Qt::FindDirectChildrenOnly)))
                    painter->ShowCells(cells);
            },
            [&form] { return movement::WindowMovement(form); },
            form.LastRunKept()};
}

}  // namespace flarvik
