/*
 * Keeps one movement object and remakes it only when the model changes.
 */
#include "engine/movement/ChosenMovement.h"

namespace flarvik {

// Relies on classic_ and setting_ being declared before movement_, whose initializer reads both.
ChosenMovement::ChosenMovement(const ClassicParts& classic)
    : classic_(classic), movement_(setting_.Model->Make(setting_.Parameters, classic_))
{
}

void ChosenMovement::Choose(const MovementSetting& setting)
{
    if (setting.Model != setting_.Model)
        movement_ = setting.Model->Make(setting.Parameters, classic_);
    else
        movement_->SetParameters(setting.Parameters);
    setting_ = setting;
}

}  // namespace flarvik
