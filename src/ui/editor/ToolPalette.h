#pragma once
// The tool palette: a small window beside the main one where the tool and
// its material are chosen, the selection is copied, cut, pasted and
// mirrored, and people or fire are placed at random in the selection (or
// on the whole board when nothing is selected), and the people standing
// there are given an exit of their own in a file for --assign.

#include <QWidget>

#include "ui/FileChooser.h"

class QAbstractButton;
class QComboBox;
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
    QComboBox* ExitChoice() const { return exit_; }
    QPushButton* AssignExitButton() const { return assignExit_; }
    // Lists the board's exits again, keeping the one chosen while it is there.
    void RefreshExits();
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
    void AssignExit();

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
    QComboBox* exit_ = nullptr;
    QPushButton* assignExit_ = nullptr;
    TForm1& form_;
    TFileChooser assignFile_{TFileChooser::Save};
    QLabel* area_ = nullptr;
    QLabel* outcome_ = nullptr;
};

}  // namespace flarvik::editor
