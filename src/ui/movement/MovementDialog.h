#pragma once
// The dialog of the "Ruch" menu: the movement model and the extended
// model's parameters, each with its unit and range.

#include <QDialog>

#include "study/MovementSetting.h"

class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace flarvik::movement {

class MovementDialog final : public QDialog {
public:
    MovementDialog(QWidget* parent, const MovementSetting& setting, bool runInProgress);

    // The choice as the dialog's fields hold it.
    MovementSetting Setting() const;
    QRadioButton* ClassicButton() const { return classic_; }
    QRadioButton* ExtendedButton() const { return extended_; }
    QDoubleSpinBox* Field(int parameter) const { return fields_[parameter]; }

    void accept() override;

private:
    void UpdateEnabled();

    QRadioButton* classic_ = nullptr;
    QRadioButton* extended_ = nullptr;
    QDoubleSpinBox* fields_[std::size(MovementParameterRows)] = {};
    QLabel* stepTime_ = nullptr;
};

}  // namespace flarvik::movement
