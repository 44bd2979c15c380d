#pragma once
// The dialog of the "Ruch" menu: the movement model and the extended
// model's parameters, each with its unit and range, from the settings
// catalogue.

#include <utility>
#include <vector>

#include <QDialog>

#include "study/SettingsCatalogue.h"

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
    // The field of the extended model's parameter k, in the settings
    // catalogue's order.
    QDoubleSpinBox* Field(int parameter) const { return fields_[static_cast<std::size_t>(parameter)].second; }

    void accept() override;

private:
    void UpdateEnabled();

    QRadioButton* classic_ = nullptr;
    QRadioButton* extended_ = nullptr;
    std::vector<std::pair<const SettingRow*, QDoubleSpinBox*>> fields_;
    QLabel* stepTime_ = nullptr;
};

}  // namespace flarvik::movement
