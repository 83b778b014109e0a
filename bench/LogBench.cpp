// Cost of the log runtime against a bare spdlog logger writing through the
// same kind of sink (rotating file, same limits and pattern) in the same run:
// a record below the level, and one logged line.
#include "logging/Log.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Both loggers write below one scratch directory. The constructor starts the process-wide log
// runtime and the destructor stops it, so only one instance may exist, the one in fixture().
struct Fixture {
    fs::path dir;
    std::shared_ptr<spdlog::logger> bare;

    Fixture()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/logbench.XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        dir = ::mkdtemp(pattern.data());
        tes::log::Options options;
        options.directory = dir / "log";
        std::string error;
        if (!tes::log::initialize(options, error))
            std::abort();
        // Takes the size limit from the Options that started the runtime, so a changed default
        // reaches both sides.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((dir / "bare.log").string(),
                                                                           options.maxFileBytes, 6);
        bare = std::make_shared<spdlog::logger>("bare", sink);
        bare->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z [%l] [pid=%P] [tid=%t] %v");
        bare->set_level(spdlog::level::info);
        // The benchmarks log at info or lower, so this threshold causes no flush in the timed
        // loops.
        bare->flush_on(spdlog::level::warn);
    }
    ~Fixture()
    {
        tes::log::shutdown();
        // Drops the last reference to the bare sink, closing its file before the directory goes.
        bare.reset();
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture()
{
    // Built on the first call, which each benchmark makes before its timed loop.
    static Fixture f;
    return f;
}

const std::string kModel = "cube_with_texture.obj";

void tessaroBelowLevel(benchmark::State& state)
{
    fixture();
    int i = 0;
    for (auto _ : state)
        TES_LOG(debug, "app", "Loaded {} as model {}", kModel, ++i);
}

void spdlogBelowLevel(benchmark::State& state)
{
    auto& bare = *fixture().bare;
    int i = 0;
    // The level test sits inside debug(), so ++i still runs for a dropped record.
    for (auto _ : state)
        bare.debug("[app] Loaded {} as model {}", kModel, ++i);
}

void tessaroLine(benchmark::State& state)
{
    fixture();
    int i = 0;
    for (auto _ : state)
        TES_LOG(info, "app", "Loaded {} as model {}", kModel, ++i);
}

void spdlogLine(benchmark::State& state)
{
    auto& bare = *fixture().bare;
    int i = 0;
    for (auto _ : state)
        bare.info("[app] Loaded {} as model {}", kModel, ++i);
}

} // namespace

BENCHMARK(spdlogBelowLevel);
BENCHMARK(tessaroBelowLevel);
BENCHMARK(spdlogLine);
BENCHMARK(tessaroLine);

BENCHMARK_MAIN();
