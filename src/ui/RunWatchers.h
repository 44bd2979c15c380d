#pragma once
// The watchers of the window's runs: the run controller takes one observer,
// and the analysis menu and the view menu may both want to see a run. This
// is that one observer while any of them watches and tells each of them;
// with nobody watching, the run has no observer at all and runs as it
// always did.

#include <vector>

#include <QObject>

#include "engine/RunController.h"
#include "engine/RunObserver.h"

class TForm1;

class RunWatchers final : public QObject, public flarvik::RunObserver {
public:
    RunWatchers(QObject* parent, flarvik::RunController& run);

    // The watchers of the window's run, made on first use.
    static RunWatchers& Of(TForm1& form);

    // Adds or removes `watcher`; also during a pause of a run.
    void Watch(flarvik::RunObserver* watcher, bool on);
    bool Watching(const flarvik::RunObserver* watcher) const;

    void RunStarted(const flarvik::CellGrid& cells, const flarvik::Settings& settings,
                    const flarvik::MovementSetting& movement, std::uint32_t seed) override;
    void GenerationCounted(std::int32_t generation, const flarvik::Totals& totals, const flarvik::CellGrid& cells,
                           const flarvik::Settings& settings) override;
    void RunEnded(std::int32_t generations) override;
    void PersonCrushed(int col, int row) override;
    void PersonDied(int col, int row) override;
    void PersonRescued(int col, int row) override;

private:
    template <class Call>
    void Tell(Call call);

    flarvik::RunController& run_;
    std::vector<flarvik::RunObserver*> watchers_;
};
