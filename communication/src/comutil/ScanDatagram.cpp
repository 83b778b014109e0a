/*
 * Builds the discovery request, turns an answer into a printer record, and decides whether an
 * answer belongs to the address that was asked. Addresses are reduced to plain IPv4 where they
 * have such a form, so both spellings of one host compare equal. Nothing here keeps state or owns
 * a socket: datagrams and the list of own addresses come in as arguments.
 */
#include "ScanDatagram.h"

#include "ComBuf.h"
#include "JsonRead.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>

#include <algorithm>

namespace com {

QByteArray createScanRequest(LengthOrder order)
{
    const QJsonObject request{{QStringLiteral("Action"), QStringLiteral("Scan")},
                              {QStringLiteral("Title"), QStringLiteral("ScanColorMachine")}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    ComBuf buf(64);
    const auto length = std::uint16_t(text.size());
    // The compact text is 44 bytes long, so the length goes out as 00 2C or as 2C 00. push16
    // writes the low byte first, hence the single pushes for the other order.
    if (order == LengthOrder::BigEndian) {
        buf.push8(std::uint8_t(length >> 8));
        buf.push8(std::uint8_t(length & 0xFF));
    } else {
        buf.push16(length);
    }
    buf.push8(0xFF);
    buf.push8(0xFF);
    buf.pushBuf(text.constData(), std::size_t(text.size()));
    return QByteArray(buf.ptr(), int(buf.size()));
}

std::optional<machine_info_t> parseScanAnswer(const QByteArray& datagram, const QHostAddress& sender,
                                              bool readConnected)
{
    // The size test comes first so that the indexing stays inside the datagram. Bytes 2 and 3 are
    // not read: the JSON is whatever follows the six-byte head, so answers in either length order
    // are accepted.
    if (datagram.size() < 6 || std::uint8_t(datagram[0]) != 0x5A || std::uint8_t(datagram[1]) != 0xA5
        || std::uint8_t(datagram[4]) != 0xFF || std::uint8_t(datagram[5]) != 0xFF)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(datagram.mid(6));
    // Text that is not a JSON object becomes an empty object, whose port reads as 0 and is refused
    // below.
    const QJsonObject o = document.isObject() ? document.object() : QJsonObject();
    // Only an answer naming a real TCP port can be connected to.
    const int port = readInt(o, "Port", 0);
    if (port < 1 || port > 65535)
        return std::nullopt;
    machine_info_t info;
    info.ip = plainAddress(sender).toString();
    info.port = std::uint16_t(port);
    info.type = readText(o, "Type");
    info.series = readText(o, "Series");
    info.name = readText(o, "Name");
    if (info.name.isEmpty())
        info.name = info.type;
    info.mac = readText(o, "Mac");
    info.material = readText(o, "Material");
    info.precision = readText(o, "Precision");
    info.style = readText(o, "Style");
    // Only a JSON true counts; the number 1 or the text "true" gives 0.
    info.isConnected = readConnected && o.value(QLatin1String("IsConnected")) == QJsonValue(true) ? 1 : 0;
    return info;
}

QHostAddress plainAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

bool isAnswerFromAsked(const QHostAddress& sender, const QHostAddress& asked, const QList<QHostAddress>& ownAddresses)
{
    const QHostAddress from = plainAddress(sender);
    const QHostAddress to = plainAddress(asked);
    // Two null addresses would compare equal, so they are ruled out first.
    if (from.isNull() || to.isNull())
        return false;
    if (from == to)
        return true;
    const auto isOwn = [&ownAddresses](const QHostAddress& a) {
        return a.isLoopback() || std::any_of(ownAddresses.begin(), ownAddresses.end(), [&a](const QHostAddress& own) {
                   return plainAddress(own) == a;
               });
    };
    // Both ends must be this computer. An answer from an own address is not accepted when a remote
    // printer was asked.
    return isOwn(to) && isOwn(from);
}

QList<QHostAddress> localIPv4Addresses()
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nif.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(entry.ip());
        }
    }
    return addresses;
}

} // namespace com
