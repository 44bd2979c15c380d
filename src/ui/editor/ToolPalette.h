#pragma once
// The tool palette: a small window beside the main one where the tool and
// its material are chosen, the selection is copied, cut, pasted and
// mirrored, and people or fire are placed at random in the selection (or
// on the whole board when nothing is selected).

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QDoubleSpinBox;
class TForm1;

namespace flarvik::editor {

class BoardTools;
enum class Tool;

class ToolPalette final : public QWidget {
public:
    ToolPalette(TForm1& form, BoardTools& tools);

    QAbstractButton* ToolButton(Tool tool) const;
    QAbstractButton* MaterialButton(int material) const;
    QSpinBox* PeopleCount() const { return count_; }
    QDoubleSpinBox* PeopleDensity() const { return density_; }
    QRadioButton* ByCount() const { return byCount_; }
    QRadioButton* ByDensity() const { return byDensity_; }
    QSpinBox* Seed() const { return seed_; }
    QPushButton* PlacePeopleButton() const { return placePeople_; }
    QPushButton* RandomFireButton() const { return randomFire_; }
    QLabel* AreaLabel() const { return area_; }
    QLabel* Outcome() const { return outcome_; }

private:
    QWidget* BuildTools();
    QWidget* BuildMaterials();
    QWidget* BuildSelection();
    QWidget* BuildPlacement();
    void ShowArea();
    void PlacePeople();
    void PlaceFire();

    BoardTools& tools_;
    QButtonGroup* toolGroup_ = nullptr;
    QButtonGroup* materialGroup_ = nullptr;
    QRadioButton* byCount_ = nullptr;
    QRadioButton* byDensity_ = nullptr;
    QSpinBox* count_ = nullptr;
    QDoubleSpinBox* density_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QPushButton* placePeople_ = nullptr;
    QPushButton* randomFire_ = nullptr;
    QLabel* area_ = nullptr;
    QLabel* outcome_ = nullptr;
};

}  // namespace flarvik::editor
