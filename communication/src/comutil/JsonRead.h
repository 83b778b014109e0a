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
double readDouble(const QJsonObject& object, const char* key);
QString readText(const QJsonObject& object, const char* key);
// The array under `key`, empty when missing or not an array.
QJsonArray readArray(const QJsonObject& object, const char* key);

} // namespace com
