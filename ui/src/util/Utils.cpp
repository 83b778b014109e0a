#include "util/Utils.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstdarg>
#include <functional>

namespace {

QString appendPart(const QString& base, const QString& part)
{
    if (base.endsWith(QLatin1Char('/')))
        return base + part;
    return base + QLatin1Char('/') + part;
}

// The four ways a name can fit a locale, tried in order over all candidates.
QString matchInOrder(const QStringList& names, const QString& prefix, const QString& language,
                     const QString& suffix, const std::function<QString(int)>& resultOf)
{
    const QString lang = language.left(2);
    const QString exact = prefix + language + suffix;
    const QString country = prefix + lang + QLatin1Char('_') + lang.toUpper() + suffix;
    const QString sameLanguage = prefix + lang + QLatin1Char('_');
    const QString fallback = prefix + QStringLiteral("en_US") + suffix;

    const std::array<std::function<bool(const QString&)>, 4> rules = {
        [&](const QString& n) { return n == exact; },
        [&](const QString& n) { return n == country; },
        [&](const QString& n) {
            // the name without its last suffix
            const int dot = n.lastIndexOf(QLatin1Char('.'));
            const QString base = dot < 0 ? n : n.left(dot);
            return base.startsWith(sameLanguage, Qt::CaseSensitive);
        },
        [&](const QString& n) { return n == fallback; },
    };
    for (const auto& rule : rules) {
        for (int i = 0; i < names.size(); ++i) {
            if (rule(names.at(i)))
                return resultOf(i);
        }
    }
    return QString();
}

} // namespace

QString Utils::joinPath(const QString& first, const QString& second)
{
    return appendPart(first, second);
}

QString Utils::joinPath(const QString& first, const QString& second, const QString& third)
{
    return appendPart(first, second) + QLatin1Char('/') + third;
}

QString Utils::joinPath(const QString* first, ...)
{
    QString result = *first;
    va_list args;
    va_start(args, first);
    bool firstPart = true;
    while (const char* part = va_arg(args, const char*)) {
        // only the base's own trailing "/" is honoured
        result = firstPart ? appendPart(result, QString::fromUtf8(part))
                           : result + QLatin1Char('/') + QString::fromUtf8(part);
        firstPart = false;
    }
    va_end(args);
    return result;
}

std::string Utils::combine(const std::string& first, const std::string& second)
{
    if (second.empty())
        return first;
    if (!first.empty() && first.back() == '/')
        return first + second;
    return first + '/' + second;
}

QString Utils::matchLanFile(const QString& dir, QString prefix, const QString& language, const QString& suffix)
{
    const QDir folder(dir);
    const QFileInfoList entries = folder.entryInfoList({prefix + QLatin1Char('*') + suffix}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& entry : entries)
        names << entry.fileName();
    return matchInOrder(names, prefix, language, suffix,
                        [&](int i) { return entries.at(i).absoluteFilePath(); });
}

QString Utils::matchLanStr(const QStringList& list, QString prefix, const QString& language, const QString& suffix)
{
    QStringList names;
    for (const QString& item : list)
        names << item.mid(item.lastIndexOf(QLatin1Char('/')) + 1);
    return matchInOrder(names, prefix, language, suffix, [&](int i) { return list.at(i); });
}
