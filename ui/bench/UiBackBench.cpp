// The settings reads that run on every redraw or from worker tasks: the
// support boundary of the default profile and a text of the text table.
#include "back/ConfigMgr.h"
#include "back/TextMgr.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void supportBoundary(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigMgr::getSupportBoundary());
}
BENCHMARK(supportBoundary)->Unit(benchmark::kMicrosecond);

void textOfTheTable(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TextMgr::get(TextId::Cancel));
}
BENCHMARK(textOfTheTable)->Threads(1)->Threads(4);

} // namespace

int main(int argc, char** argv)
{
    // never touch the user's own settings
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextMgr::inst(); // builds the settings and the table before timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
