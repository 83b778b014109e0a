#pragma once

// Reading the shipped catalogue sources (.ts) and finding the compiled ones,
// shared by the catalogue tests.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tstest {

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
    bool hasNumerus = false;
};

struct Catalog {
    QString language;
    QList<Message> messages;
    QString error; // empty when the file parsed
};

using Key = QPair<QString, QString>; // context, source

Catalog readTs(const QString &path);
QMap<Key, QString> byKey(const Catalog &cat);

QString tsPath(const QString &locale);
QString qmPath(const QString &locale);
QStringList locales();
std::vector<std::string> localeParams();

} // namespace tstest
