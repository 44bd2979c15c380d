// flarvik-report's speed: the whole report (reading and checking the
// folder, every chart and map as SVG and PNG, the page) of a study on the
// 100 x 100 board, one setting and a sweep of 20 settings; sweeps of up to
// 1,010 settings and a study of 50,000 generations, with the bytes written.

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

// A sweep of many settings on an office-sized board, 10 runs of 100
// generations each: 101 exit-seek values times burns 1 to N/101. The report
// draws a bounded spread of the settings, so its time grows with the folder
// (the reading), not with pictures per setting; 1,010 settings is the target.
void BM_ReportManySettings(benchmark::State& state)
{
    const auto settings = static_cast<int>(state.range(0));
    SyntheticStudy shape;
    shape.cols = 36;
    shape.rows = 28;
    shape.generations = 100;
    shape.runs = 10;
    shape.sweep = {{"exit_seek", {}}, {"burns", {}}};
    for (int v = 0; v <= 100; ++v) {
        shape.sweep[0].values.push_back(v);
    }
    for (int b = 1; b <= settings / 101; ++b) {
        shape.sweep[1].values.push_back(b);
    }
    const std::string& dir = StudyFolder("many-" + std::to_string(settings), shape);
    std::uintmax_t folder = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            folder += entry.file_size();
        }
    }
    state.counters["folder_bytes"] = static_cast<double>(folder);
    WriteReportOf(state, dir);
}
BENCHMARK(BM_ReportManySettings)->Arg(202)->Arg(505)->Arg(1010)->Unit(benchmark::kMillisecond)->Iterations(1);

// 50,000 generations: the curves are thinned to the pixels drawn.
void BM_ReportLongStudy(benchmark::State& state)
{
    SyntheticStudy shape;
    shape.generations = 50000;
    shape.runs = 20;
    WriteReportOf(state, StudyFolder("long", shape));
}
BENCHMARK(BM_ReportLongStudy)->Unit(benchmark::kMillisecond)->Iterations(1);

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
