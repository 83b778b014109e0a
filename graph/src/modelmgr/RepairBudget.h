#pragma once

// What is left of a repair or inspection time budget. The clock is read
// once: a check against one reading and a subtraction of a later one can
// pass the check and then wrap the unsigned difference into a budget of
// 49 days.

#include <cstdint>

#include <QElapsedTimer>

namespace graph {

// Milliseconds left of budgetMs after elapsedMs; 0 when it is spent.
inline std::uint32_t remainingMs(std::uint32_t budgetMs, qint64 elapsedMs)
{
    if (elapsedMs <= 0)
        return budgetMs;
    return elapsedMs >= static_cast<qint64>(budgetMs) ? 0u : budgetMs - static_cast<std::uint32_t>(elapsedMs);
}

inline std::uint32_t remainingMs(std::uint32_t budgetMs, const QElapsedTimer& clock)
{
    return remainingMs(budgetMs, clock.elapsed());
}

} // namespace graph
