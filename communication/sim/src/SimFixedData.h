#pragma once
// Answers of the simulated printer that never change.

#include <QJsonObject>

#include <cstdint>

namespace comsim {

inline constexpr std::int64_t kEpoch2026 = 1767225600;

QString timeText(std::int64_t secondsSinceEpoch);
QJsonObject fixedAlarms();
QJsonObject fixedStyles();
QJsonObject fixedPrecisions();

} // namespace comsim
