// The main of the window benchmarks: the program's windows created as at
// start-up (offscreen unless a platform is chosen) and shown, then the
// benchmarks of the program linked with it.

#include <cstdlib>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "ui/Startup.h"
#include "ui/Unit1.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ApplyApplicationFont(app);
    CreateApplicationForms();
    Form1->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyApplicationForms();
    return 0;
}
