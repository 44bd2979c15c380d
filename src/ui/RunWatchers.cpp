/*
 * Relays each run event to the registered watchers, in the order they were added. Watch also
 * decides whether this object occupies the controller's observer slot. Start, generation and end
 * events go through Tell, which tolerates a watcher leaving during its call; the person events use
 * a plain loop. The list holds bare pointers, so a watcher must be removed before it is destroyed.
 */
#include "ui/RunWatchers.h"

#include <algorithm>

#include "ui/Unit1.h"

RunWatchers::RunWatchers(QObject* parent, flarvik::RunController& run) : QObject(parent), run_(run)
{
    // Of finds the existing object by this name.
    setObjectName(QStringLiteral("RunWatchers"));
}

RunWatchers& RunWatchers::Of(TForm1& form)
{
    if (auto* found = form.findChild<RunWatchers*>(QStringLiteral("RunWatchers"), Qt::FindDirectChildrenOnly))
        return *found;
    return *new RunWatchers(&form, form.RunControl());
}

void RunWatchers::Watch(flarvik::RunObserver* watcher, bool on)
{
    // Adding a listed watcher or removing an unlisted one leaves the list unchanged.
    const auto at = std::find(watchers_.begin(), watchers_.end(), watcher);
    if (on && at == watchers_.end())
        watchers_.push_back(watcher);
    else if (!on && at != watchers_.end())
        watchers_.erase(at);
    // The slot is taken only when free and cleared only while it holds this object, so another
    // observer is not displaced.
    if (!watchers_.empty() && run_.Observer() == nullptr)
        run_.SetObserver(this);
    else if (watchers_.empty() && run_.Observer() == this)
        run_.SetObserver(nullptr);
}

bool RunWatchers::Watching(const flarvik::RunObserver* watcher) const
{
    return std::find(watchers_.begin(), watchers_.end(), watcher) != watchers_.end();
}

// A watcher may stop watching while it is told (the run has ended); the
// one after it then moves into its place, which is told next.
template <class Call>
void RunWatchers::Tell(Call call)
{
    for (std::size_t k = 0; k < watchers_.size();) {
        flarvik::RunObserver* w = watchers_[k];
        call(*w);
        // With A and B listed, A leaving at k = 0 puts B at index 0, so k stays 0.
        if (k < watchers_.size() && watchers_[k] == w)
            ++k;
    }
}

void RunWatchers::RunStarted(const flarvik::CellGrid& cells, const flarvik::Settings& settings,
                             const flarvik::MovementSetting& movement, std::uint32_t seed)
{
    Tell([&](flarvik::RunObserver& w) { w.RunStarted(cells, settings, movement, seed); });
}

void RunWatchers::GenerationCounted(std::int32_t generation, const flarvik::Totals& totals,
                                    const flarvik::CellGrid& cells, const flarvik::Settings& settings)
{
    Tell([&](flarvik::RunObserver& w) { w.GenerationCounted(generation, totals, cells, settings); });
}

void RunWatchers::RunEnded(std::int32_t generations)
{
    Tell([&](flarvik::RunObserver& w) { w.RunEnded(generations); });
}

void RunWatchers::PersonCrushed(int col, int row)
{
    // The list must not change during these calls: adding or erasing would invalidate the loop's
    // iterators.
    for (flarvik::RunObserver* w : watchers_)
        w->PersonCrushed(col, row);
}

void RunWatchers::PersonDied(int col, int row)
{
    for (flarvik::RunObserver* w : watchers_)
        w->PersonDied(col, row);
}

void RunWatchers::PersonRescued(int col, int row)
{
    for (flarvik::RunObserver* w : watchers_)
        w->PersonRescued(col, row);
}
