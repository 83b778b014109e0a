// ConfigParser::load of the shipped default profile, which the settings
// queries re-read on every redraw.
#include "common/ConfigParser.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

// The macro TES_SOURCE_DIR is joined in at compile time, so the profile is read from that source
// tree whatever folder the benchmark starts in.
const QString s_profile = QStringLiteral(TES_SOURCE_DIR "/resources/engine/ambrine.cfg");

void loadFromFile(benchmark::State& state)
{
    const Ambrine::ConfigParser parser(Ambrine::Variant::Program);
    Ambrine::slicer_config_t cfg{};
    for (auto _ : state) {
        parser.load(s_profile, cfg);
        benchmark::DoNotOptimize(cfg);
    }
}
BENCHMARK(loadFromFile)->Unit(benchmark::kMicrosecond);

void loadFromMemory(benchmark::State& state)
{
    // The file is read once, before the loop, so the timed part has no file access.
    std::ifstream file(s_profile.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    const std::string profile = text.str();
    const Ambrine::ConfigParser parser(Ambrine::Variant::Engine);
    Ambrine::slicer_config_t cfg{};
    for (auto _ : state) {
        // Reading moves a stream to its end, so each pass needs a new one; copying the text into
        // it is part of the measured time.
        std::istringstream in(profile);
        parser.load(in, cfg);
        benchmark::DoNotOptimize(cfg);
    }
}
BENCHMARK(loadFromMemory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
