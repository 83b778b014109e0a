#pragma once
// Reading printer replies key by key: a missing or mistyped key gives the
// default, never an error.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace com {

// A JSON number without fraction that fits 32 bits, else `fallback`.
std::int32_t readInt(const QJsonObject& object, const char* key, std::int32_t fallback = 0);
// A finite JSON number, else 0.
double readDouble(const QJsonObject& object, const char* key);
// A JSON number within float's range, else 0: a printer's 1e300 must not
// become undefined behaviour in a narrowing conversion.
float readFloat(const QJsonObject& object, const char* key);
// `value` truncated to 64 bits when it has such an integer, else `fallback`.
std::int64_t truncToInt64(double value, std::int64_t fallback = 0);
QString readText(const QJsonObject& object, const char* key);
// The array under `key`, empty when missing or not an array.
QJsonArray readArray(const QJsonObject& object, const char* key);

} // namespace com
