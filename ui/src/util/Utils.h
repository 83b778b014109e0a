#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Path joining and translation-file choice shared by the settings, text and
// zip code. Stateless; safe on any thread.
class Utils
{
public:
    // first + "/" + second, without doubling a trailing "/" of first.
    static QString joinPath(const QString& first, const QString& second);
    static QString joinPath(const QString& first, const QString& second, const QString& third);
    // Joins *first with UTF-8 parts given up to a null pointer.
    static QString joinPath(const QString* first, ...);
    // Like joinPath, for std::string; an empty second returns first unchanged.
    static std::string combine(const std::string& first, const std::string& second);

    // Absolute path of the file in dir that best fits the locale language
    // (exact, the language's own country, any country of the language, en_US),
    // or a null string.
    static QString matchLanFile(const QString& dir, QString prefix, const QString& language, const QString& suffix);
    // The same choice among list items, compared by their last path part.
    static QString matchLanStr(const QStringList& list, QString prefix, const QString& language, const QString& suffix);
};
