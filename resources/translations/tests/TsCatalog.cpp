/*
 * Loads Qt translation sources into a flat list of messages and builds the paths and locale names
 * the tests run over. readTs walks TS, context and message elements with one QXmlStreamReader;
 * each helper must consume its element up to the end tag, or the caller's loop would lose its
 * place. Failures are reported through the catalogue's error text.
 */
#include "TsCatalog.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tstest {

namespace {

// Reads token by token because readElementText would raise an error at a nested numerusform. The
// texts of several plural forms, and any white space between them, run together in translation.
void readTranslation(QXmlStreamReader &xml, Message &msg)
{
    msg.type = xml.attributes().value("type").toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
            return;
        if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
            msg.hasNumerus = true;
        if (xml.isCharacters())
            msg.translation += xml.text();
    }
}

void readMessage(QXmlStreamReader &xml, const QString &context, Catalog &cat)
{
    Message msg;
    msg.context = context;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source"))
            msg.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            readTranslation(xml, msg);
        else
            xml.skipCurrentElement();
    }
    cat.messages.append(msg);
}

} // namespace

Catalog readTs(const QString &path)
{
    Catalog cat;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cat.error = "cannot open " + path;
        return cat;
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("TS")) {
        cat.error = "not a TS file: " + path;
        return cat;
    }
    cat.language = xml.attributes().value("language").toString();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("context")) {
            xml.skipCurrentElement();
            continue;
        }
        QString context;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                readMessage(xml, context, cat);
            else
                xml.skipCurrentElement();
        }
    }
    // A parse error ends the loops above early. Messages read before it stay in the catalogue, so
    // a non-empty list does not prove success.
    if (xml.hasError())
        cat.error = xml.errorString() + " at line " + QString::number(xml.lineNumber());
    return cat;
}

// A later message with the same context and source replaces the earlier translation.
QMap<Key, QString> byKey(const Catalog &cat)
{
    QMap<Key, QString> map;
    for (const Message &m : cat.messages)
        map.insert({m.context, m.source}, m.translation);
    return map;
}

QString tsPath(const QString &locale)
{
    return QStringLiteral(TES_TRANSLATIONS_SOURCE_DIR "/language_%1.ts").arg(locale);
}

QString qmPath(const QString &locale)
{
    return QStringLiteral(TES_RESOURCES_DIR "/data/language_%1.qm").arg(locale);
}

// Empty parts are dropped: "de,,fr" gives two locales.
QStringList locales()
{
    return QString::fromUtf8(TES_TRANSLATIONS_LOCALES).split(',', Qt::SkipEmptyParts);
}

std::vector<std::string> localeParams()
{
    std::vector<std::string> params;
    for (const QString &locale : locales())
        params.push_back(locale.toStdString());
    return params;
}

} // namespace tstest
