#pragma once
// The movement of a program's runs: the model chosen last with its
// parameters, its movement made once and kept while the same model is
// chosen again, so that runs after runs allocate nothing.

#include <memory>

#include "engine/movement/MovementModel.h"

namespace flarvik {

class ChosenMovement {
public:
    // The default model, with the classic movement's parts of the program.
    explicit ChosenMovement(const ClassicParts& classic);
    ChosenMovement(const ChosenMovement&) = delete;
    ChosenMovement& operator=(const ChosenMovement&) = delete;

    // Takes effect at the start of the next run; not to be called during one.
    void Choose(const MovementSetting& setting);
    const MovementSetting& Setting() const { return setting_; }
    Movement& Current() { return *movement_; }

private:
    ClassicParts classic_;
    MovementSetting setting_{};
    std::unique_ptr<Movement> movement_;
};

}  // namespace flarvik
