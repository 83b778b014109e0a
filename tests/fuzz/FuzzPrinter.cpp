/*
 * Sends the same bytes through the scan answer parser and the JSON field readers. No result is
 * checked; only a crash, a sanitizer report or an escaping exception counts.
 */
#include "FuzzTargets.h"

#include "JsonRead.h"
#include "ScanDatagram.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace tes::fuzz {

namespace {

int printerReply(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    com::parseScanAnswer(bytes, QHostAddress(QHostAddress::LocalHost), true);
    // Input that is not a JSON object gives an empty one, and the loop is skipped.
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        // Each key goes through every reader below, so values also meet readers of another type.
        com::readInt(o, key.constData());
        com::readFloat(o, key.constData());
        com::readText(o, key.constData());
        com::readArray(o, key.constData());
        com::truncToInt64(com::readDouble(o, key.constData()) * 1000.0);
    }
    return 0;
}

const Target kTargets[] = {
    {"printer_reply", printerReply},
};

} // namespace

std::span<const Target> printerTargets()
{
    return kTargets;
}

} // namespace tes::fuzz
