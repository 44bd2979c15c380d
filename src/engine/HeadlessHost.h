#pragma once
// A host for runs without a window (the batch command, studies): the
// statistics and the generation count as numbers in memory, the button's
// caption as a string, no repaint, no events, no sleep, and a clock that
// says what the run's seed should be.

#include <array>
#include <cstdint>
#include <string>

#include "engine/RunController.h"
#include "engine/RunHost.h"
#include "platform/Conversions.h"

namespace flarvik {

class HeadlessHost : public RunHost {
public:
    HeadlessHost(std::int32_t generations, std::uint32_t seed) : seed_(seed)
    {
        SetFieldNumber(RunField::Generations, generations);
    }

    // The four statistics as the fields hold them now.
    Totals Figures() const
    {
        return {Number(RunField::People), Number(RunField::Dead), Number(RunField::Crushed),
                Number(RunField::Rescued)};
    }

    std::string FieldText(RunField field) override { return IntToStr(Number(field)); }
    void SetFieldText(RunField field, const std::string& text) override { SetFieldNumber(field, StrToInt(text)); }
    std::string ButtonCaption() override { return caption_; }
    void SetButtonCaption(const std::string& caption) override { caption_ = caption; }
    void RepaintBoard() override {}
    void ProcessEvents() override {}
    void Sleep(unsigned) override {}
    std::uint32_t CalendarSeconds() override { return seed_; }
    std::int32_t FieldNumber(RunField field) override { return Number(field); }
    void SetFieldNumber(RunField field, std::int32_t value) override
    {
        numbers_[static_cast<std::size_t>(field)] = value;
    }

private:
    std::int32_t Number(RunField field) const { return numbers_[static_cast<std::size_t>(field)]; }

    static_assert(static_cast<int>(RunField::Rescued) == 4, "one number per field");
    std::array<std::int32_t, 5> numbers_{};  // indexed by RunField
    std::string caption_ = "START";
    std::uint32_t seed_ = 0;
};

// What a host without events needs: no pause and no repaint.
inline constexpr PausePlan NoPause{0, 0, 0};

}  // namespace flarvik
