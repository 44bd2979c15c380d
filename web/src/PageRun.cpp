// The run behind the page's START/STOP button. The window's run holds its
// thread and lets the window's events in between generations; a page may
// not hold the browser's thread, so the page's script asks for a few
// generations at a time (as many as its speed allows before the next
// frame), and STOP, edits and dialogs come in between those calls, where
// the window lets its events in. Each generation is the engine's, with the
// statistics carried from one to the next as the window's fields carry them.

#include <cstdint>

#include "PageSession.h"
#include "platform/Exceptions.h"
#include "study/SettingsCatalogue.h"

namespace flarvik::web {

std::string PageSession::PressStart(const std::string& countText, const std::string& seedText,
                                    std::uint32_t clockSeconds)
{
    if (status_.Running) {
        sim_->StopRequested = true;
        return {};
    }
    // The people settings as the press finds them, as the window's run takes them.
    const RunSnapshot snapshot = TakeSnapshot(sim_->Settings);
    std::int32_t count = 0;
    try {
        count = StrToInt(countText);
    } catch (const Exception& e) {
        return e.Message();
    }
    // The seed field: empty for the clock, else a whole number as -s takes it.
    std::uint32_t seed = clockSeconds;
    if (std::int64_t value = 0; !seedText.empty()) {
        if (!ReadWhole(seedText, 0, UINT32_MAX, value))
            return "Ziarno to liczba całkowita od 0 do 4294967295; puste pole: ziarno z zegara.";
        seed = static_cast<std::uint32_t>(value);
    }
    Record();  // the board as START finds it is a step of its own
    sim_->StopRequested = false;
    StartRun(*sim_, snapshot, seed);
    status_ = {true, 0, count, seed};
    advanced_.clear();
    if (count <= 0)
        EndRun();
    return {};
}

RunStatus PageSession::Advance(std::int32_t generations)
{
    advanced_.clear();
    for (std::int32_t k = 0; status_.Running && k < generations; ++k) {
        if (sim_->StopRequested || status_.Generation >= status_.Count) {
            EndRun();
            break;
        }
        ++status_.Generation;
        RunGeneration(*sim_, totals_);
        advanced_.push_back(totals_);
    }
    if (status_.Running && (sim_->StopRequested || status_.Generation >= status_.Count))
        EndRun();
    return status_;
}

void PageSession::EndRun()
{
    status_.Running = false;
    sim_->StopRequested = false;
    Record();  // the board the run leaves is a step of its own
}

}  // namespace flarvik::web
