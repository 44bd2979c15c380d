// flarvik-report's speed: the whole report (reading and checking the
// folder, every chart and map as SVG and PNG, the page) of a study on the
// 100 x 100 board, one setting and a sweep of 20 settings.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "files/TempDir.h"
#include "report/Report.h"
#include "report/support/SyntheticStudy.h"

namespace {

using flarvik::testing::SyntheticStudy;

// A study folder made once per shape for all repetitions; kept in the folder
// FLARVIK_REPORT_KEEP names, for a look at the report.
const std::string& StudyFolder(const std::string& name, const SyntheticStudy& shape)
{
    static flarvik::testing::TempDir temp;
    static std::map<std::string, std::string> made;
    const char* keep = std::getenv("FLARVIK_REPORT_KEEP");
    const std::filesystem::path root = keep != nullptr ? std::filesystem::path(keep) : temp.Path();
    auto [it, added] = made.emplace(name, (root / ("bench-" + name)).string());
    if (added) {
        flarvik::testing::WriteSyntheticStudy(it->second, shape);
    }
    return it->second;
}

void WriteReportOf(benchmark::State& state, const std::string& dir)
{
    for (auto _ : state) {
        std::string error;
        if (!flarvik::report::WriteReport(dir, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir) / "report")) {
        bytes += entry.file_size();
    }
    state.counters["picture_bytes"] = static_cast<double>(bytes);
}

// The largest board, 100 runs of 500 generations for each setting.
SyntheticStudy LargeStudy()
{
    SyntheticStudy shape;
    shape.cols = 100;
    shape.rows = 100;
    shape.generations = 500;
    shape.runs = 100;
    return shape;
}

void BM_ReportOneSetting(benchmark::State& state)
{
    WriteReportOf(state, StudyFolder("one", LargeStudy()));
}
BENCHMARK(BM_ReportOneSetting)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sweep of 20 settings: exit seeking 5 to 100 %.
void BM_ReportSweepOf20(benchmark::State& state)
{
    SyntheticStudy shape = LargeStudy();
    shape.sweep = {{"exit_seek", {}}};
    for (int v = 5; v <= 100; v += 5) {
        shape.sweep[0].values.push_back(v);
    }
    WriteReportOf(state, StudyFolder("sweep", shape));
}
BENCHMARK(BM_ReportSweepOf20)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
