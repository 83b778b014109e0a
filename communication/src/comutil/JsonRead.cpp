/*
 * Looks up one key in a JSON object, checks the value's type and range, and hands back a default
 * instead of converting what does not fit.
 */
#include "JsonRead.h"

#include <cmath>
#include <limits>

namespace com {

std::int32_t readInt(const QJsonObject& object, const char* key, std::int32_t fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key yields an undefined value, which fails this test just as a string does.
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // 2.5 fails the first comparison. The range is checked before the cast because casting 3e9 to
    // 32 bits would be undefined.
    if (std::trunc(number) != number || number < std::numeric_limits<std::int32_t>::min()
        || number > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(number);
}

double readDouble(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    const double number = value.isDouble() ? value.toDouble() : 0.0;
    return std::isfinite(number) ? number : 0.0;
}

float readFloat(const QJsonObject& object, const char* key)
{
    const double number = readDouble(object, key);
    return std::fabs(number) <= double(std::numeric_limits<float>::max()) ? float(number) : 0.0f;
}

std::int64_t truncToInt64(double value, std::int64_t fallback)
{
    // 2^63 is exact in double; every double below it truncates into range.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated range so that NaN, for which both comparisons are false, takes the
    // fallback too. -2^63 is accepted, 2^63 is not.
    if (!(value >= -kLimit && value < kLimit))
        return fallback;
    return static_cast<std::int64_t>(value);
}

QString readText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

QJsonArray readArray(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isArray() ? value.toArray() : QJsonArray();
}

} // namespace com
