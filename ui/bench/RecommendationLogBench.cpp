// The recommendation page's log redaction runs on every console message of
// the site. Measured on 2048-character texts holding 20 addresses and 10
// credentials, beside one QRegularExpression::globalMatch pass per pattern
// over the same texts (the least any regular-expression redaction does).
// Goal: at most 2x that time.
#include "overlay/WebPageWgt/RecommendationLog.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Builds 32 texts from a fixed seed, so each run measures the same input.
QStringList makeTexts()
{
    QRandomGenerator random(7);
    const QStringList words = {QStringLiteral("model"), QStringLiteral("load"), QStringLiteral("图片"),
                               QStringLiteral("click"), QStringLiteral("render"), QStringLiteral("[nuxt]"),
                               QStringLiteral("warn"), QStringLiteral("ok")};
    QStringList texts;
    for (int t = 0; t < 32; ++t) {
        QStringList pieces;
        for (int i = 0; i < 20; ++i) {
            // The first arg fills both %1 markers, so user and host share a number: i = 3 gives
            // user3 and cdn3. The sign value is written in hexadecimal.
            pieces << QStringLiteral("https://user%1:pw@cdn%1.example.com/models/%2/file.zip?sign=%3&expires=1700000000#v")
                          .arg(i)
                          .arg(random.bounded(100000))
                          .arg(random.bounded(1 << 30), 0, 16);
        }
        for (int i = 0; i < 10; ++i) {
            // Ten pieces over five keys put each key in twice, with a base-36 value.
            static const char* const keys[] = {"token", "access_token", "password", "Authorization: Bearer", "sign"};
            pieces << QStringLiteral("%1=%2").arg(QLatin1String(keys[i % 5])).arg(random.bounded(1 << 30), 0, 36);
        }
        QString text;
        while (!pieces.isEmpty()) {
            // Taking a random piece out of the list shuffles addresses and credentials together
            // without repeating one; three filler words follow each.
            text += pieces.takeAt(int(random.bounded(pieces.size()))) + QLatin1Char(' ');
            for (int w = 0; w < 3; ++w)
                text += words[int(random.bounded(words.size()))] + QLatin1Char(' ');
        }
        while (text.size() < 2048)
            text += words[int(random.bounded(words.size()))] + QLatin1Char(' ');
        // Padding may overshoot and the pieces alone may run longer, so the cut, even inside a
        // word or piece, brings each text to exactly 2048 UTF-16 units.
        texts << text.left(2048);
    }
    return texts;
}

const QStringList& texts()
{
    // Built on the first call and then shared, so both benchmarks read identical texts.
    static const QStringList all = makeTexts();
    return all;
}

void BM_RecommendationLogMessage(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& text : texts())
            benchmark::DoNotOptimize(recommendationLogMessage(text));
    }
    // Counts texts, not iterations: one iteration covers all 32, and the reported time is for the
    // whole set.
    state.SetItemsProcessed(state.iterations() * texts().size());
}
BENCHMARK(BM_RecommendationLogMessage)->Unit(benchmark::kMicrosecond);

void BM_GlobalMatchPerPattern(benchmark::State& state)
{
    const QRegularExpression* patterns[] = {&recommendationAddressPattern(), &recommendationCredentialPattern()};
    for (auto _ : state) {
        for (const QString& text : texts()) {
            for (const QRegularExpression* pattern : patterns) {
                // The iterator finds matches lazily, so it has to be run to its end for the whole
                // text to be searched.
                QRegularExpressionMatchIterator it = pattern->globalMatch(text);
                int found = 0;
                while (it.hasNext()) {
                    it.next();
                    ++found;
                }
                benchmark::DoNotOptimize(found);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * texts().size());
}
BENCHMARK(BM_GlobalMatchPerPattern)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
