// Extending a pass-information file of 50,000 entries beside what
// QJsonDocument alone takes to read that file and write the extended
// document (goal: within 2x).
#include "popup/EstimateCalc.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Times estimate::extendPassInfo on a generated JSON file against a plain Qt parse and write of
// the same data. Both benchmarks share one fixture, built on first use, which holds the original
// bytes and the extended document. Each iteration rewrites the original file with the timer
// paused, since both overwrite it.
constexpr int kEntries = 50000;

struct Fixture
{
    Fixture()
    {
        engine = dir.path() + "/engine";
        QDir().mkpath(engine);
        // The profile must be on disk before the extendPassInfo call below, which is given this
        // engine folder.
        QFile profile(estimate::profilePath(engine));
        profile.open(QIODevice::WriteOnly);
        profile.write("[precision]\nlayerHeight = 0.05\n[color]\ndpiX = 600\n");
        profile.close();
        QJsonObject o;
        QJsonArray idx, cnt, dots;
        for (int i = 0; i < kEntries; ++i) {
            idx.append(i % 20);
            cnt.append(10 + i % 7);
            dots.append(100000 + i);
        }
        o["layerCnt"] = kEntries;
        o["layerIdx"] = idx;
        o["passLengthIdx"] = idx;
        o["passCnt2"] = cnt;
        o["passCnt"] = cnt;
        for (const char* key : {"cCnt", "mCnt", "yCnt", "kCnt", "wCnt", "tCnt", "sCnt"})
            o[key] = dots;
        original = QJsonDocument(o).toJson();
        path = dir.path() + "/cm.json";
        reset();
        // One untimed extension yields the document that the floor benchmark writes, so both
        // produce the same content. It leaves the extended file at the path, so a reset is due
        // before the next use.
        std::vector<double> curve;
        estimate::extendPassInfo(engine, path, kEntries * 4, {}, curve);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        extended = QJsonDocument::fromJson(f.readAll()).object();
    }

    void reset() const
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(original);
    }

    QTemporaryDir dir;
    QString engine;
    QString path;
    QByteArray original;
    QJsonObject extended;
};

// Called ahead of the timed loops, so the costly set-up is not measured.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ExtendPassInfo(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::vector<double> curve;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(estimate::extendPassInfo(f.engine, f.path, kEntries * 4, {}, curve));
    }
}
BENCHMARK(BM_ExtendPassInfo)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The floor: parse the same file and write the extended document.
void BM_JsonReadWrite(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        QFile in(f.path);
        in.open(QIODevice::ReadOnly);
        const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
        // Uses the parsed object, so the compiler cannot drop the parse as dead work.
        benchmark::DoNotOptimize(o.size());
        in.close();
        QFile out(f.path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Turning the document into text is part of the measured time, and so is the flush when
        // the file closes at the end of the iteration.
        out.write(QJsonDocument(f.extended).toJson());
    }
}
BENCHMARK(BM_JsonReadWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
