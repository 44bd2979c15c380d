#pragma once
// What a run needs from the program that hosts it: the texts of the fields
// it reads and writes, the caption of the START/STOP button, the repaint of
// the board, the processing of pending events, the sleep of the pause and
// the clock that seeds the random source. The window implements it with its
// widgets; the batch command with numbers in memory and no pause.

#include <cstdint>
#include <string>

#include "platform/Conversions.h"

namespace flarvik {

// The fields of the main panel a run uses.
enum class RunField {
    Generations,  // Edit4: the number of generations of a run
    People,       // Edit1: people on the board after the last generation
    Dead,         // Edit2: running total of the dead
    Crushed,      // Edit3: running total of the crushed
    Rescued,      // Edit5: running total of the rescued
};

class RunHost {
public:
    virtual ~RunHost() = default;

    virtual std::string FieldText(RunField field) = 0;
    virtual void SetFieldText(RunField field, const std::string& text) = 0;
    virtual std::string ButtonCaption() = 0;
    virtual void SetButtonCaption(const std::string& caption) = 0;

    // The whole board at once, before returning.
    virtual void RepaintBoard() = 0;
    // Every pending event, each handler run to its end; handlers may change
    // the board, the settings and the fields, and press the button again.
    virtual void ProcessEvents() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // The calendar time in whole seconds; a run seeds its random source with it.
    virtual std::uint32_t CalendarSeconds() = 0;

    // A field as a number by the strict conversion (throws EConvertError on
    // bad text) and a number written as decimal text. A host that keeps the
    // numbers themselves overrides both and skips the text.
    virtual std::int32_t FieldNumber(RunField field) { return StrToInt(FieldText(field)); }
    virtual void SetFieldNumber(RunField field, std::int32_t value) { SetFieldText(field, IntToStr(value)); }
};

}  // namespace flarvik
