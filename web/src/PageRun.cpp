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

namespace flarvik::web {

namespace {

// The seed field: empty for the clock, else a whole number 0..4294967295.
bool ReadSeed(const std::string& text, std::uint32_t& seed)
{
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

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
    std::uint32_t seed = clockSeconds;
    if (!seedText.empty() && !ReadSeed(seedText, seed))
        return "Ziarno to liczba całkowita od 0 do 4294967295; puste pole: ziarno z zegara.";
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
