#pragma once
// The texts the program hands to the translator itself, outside the text
// table, read from its sources: they belong in every catalogue as well.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <set>
#include <utility>

namespace uitest {

// The body of C string literals written side by side, escapes resolved as
// the compiler does for the ones the sources use.
inline QString literalText(const QString& block)
{
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QByteArray bytes;
    for (auto it = literal.globalMatch(block); it.hasNext();) {
        const QByteArray body = it.next().captured(1).toUtf8();
        for (int i = 0; i < body.size(); ++i) {
            if (body[i] != '\\' || i + 1 == body.size()) {
                bytes += body[i];
                continue;
            }
            const char c = body[++i];
            bytes += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
    }
    return QString::fromUtf8(bytes);
}

// Every text the program hands to the translator outside the text table
// (translate("context", "..."), defText("..."), tr("...")).
inline std::set<std::pair<QString, QString>> adHocTexts()
{
    static const QRegularExpression call(QStringLiteral(
        R"re((?:\btranslate\(\s*"(\w+)"\s*,|\bdefText\(|\btr\()\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re"));
    std::set<std::pair<QString, QString>> texts;
    QDirIterator it(QStringLiteral(TES_SOURCE_DIR "/ui/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            const QString context = hit.captured(1).isEmpty() ? QStringLiteral("def") : hit.captured(1);
            texts.insert({context, literalText(hit.captured(2))});
        }
    }
    return texts;
}

} // namespace uitest
