// The registry of movement models and the chosen movement of a program.

#include <gtest/gtest.h>

#include "engine/movement/ChosenMovement.h"

namespace flarvik {
namespace {

TEST(MovementModel, TheDefaultIsTheClassicModelAndEveryModelIsFoundByItsName)
{
    EXPECT_STREQ(DefaultMovementModel().Name, "classic");
    // Addresses are compared, not names: the default has to be the registry's first entry itself,
    // not a copy of it.
    EXPECT_EQ(&MovementModels().front(), &DefaultMovementModel());
    for (const MovementModel& model : MovementModels())
        EXPECT_EQ(FindMovementModel(model.Name), &model);
    // The lookup is case-sensitive, and an unknown or empty name gives null instead of falling
    // back to the default.
    EXPECT_EQ(FindMovementModel("Classic"), nullptr);
    EXPECT_EQ(FindMovementModel(""), nullptr);
    EXPECT_EQ(MovementModelNames(" or "), "classic or extended");
}

TEST(MovementModel, ChoosingTheSameModelAgainKeepsItsMovement)
{
    MoveState move;
    RandomSource random;
    ChosenMovement chosen({move, random});
    EXPECT_EQ(chosen.Setting().Model, &DefaultMovementModel());
    const MovementModel& extended = *FindMovementModel("extended");
    MovementSetting setting{&extended, {}};
    chosen.Choose(setting);
    Movement* made = &chosen.Current();
    // Only a parameter changes here and the model pointer stays, so the second choice must keep
    // the movement object yet report the new friction.
    setting.Parameters.Extended.Friction = 0.6;
    chosen.Choose(setting);
    EXPECT_EQ(&chosen.Current(), made);
    EXPECT_EQ(chosen.Setting(), setting);
    chosen.Choose({});
    EXPECT_EQ(chosen.Setting().Model, &DefaultMovementModel());
}

TEST(MovementModel, TheParametersOfEveryModelAreChecked)
{
    MovementParameters p;
    // An empty text means the parameters pass, as the default ones do; a friction of 0.99 must
    // give some text.
    EXPECT_EQ(MovementParameterProblem(p), "");
    p.Extended.Friction = 0.99;
    EXPECT_NE(MovementParameterProblem(p), "");
}

}  // namespace
}  // namespace flarvik
