#pragma once
// A colour combo box: a drop-down list that cannot be typed into, offering
// the fifty named colours, each entry a small swatch and the colour's name.
// Swatches are painted when shown, so system colours always appear in the
// desktop's current colours.

#include <QComboBox>

#include "ui/Colors.h"

class ColorBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;

    explicit ColorBox(QWidget* parent = nullptr);

    // The colour value of the selected entry.
    TColor Selected() const;
    // Selects the first entry holding `color`; with no such entry nothing
    // is selected and Selected() gives `color` back.
    void SetSelected(TColor color);

    // The entry's colour value.
    static TColor EntryColor(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor unlisted_ = 0;
};
