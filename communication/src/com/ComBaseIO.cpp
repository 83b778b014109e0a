#include "ComBaseIO.h"

#include "JsonRead.h"
#include "TcpNet.h"

#include <com/ComLog.h>

#include <QElapsedTimer>
#include <QJsonDocument>

#include <algorithm>
#include <cstring>

namespace com {

namespace {

constexpr int kLengthOffset = 52;
constexpr int kCommandOffset = 8;

bool parseObject(const QByteArray& payload, QJsonObject& object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

} // namespace

void setKWMsgHeader(char* header, kwMsgCommand command, char flag, std::uint32_t length)
{
    std::memset(header, 0, kKWMsgHeaderSize);
    std::memcpy(header, "KWDX10", 6);
    header[6] = flag;
    putBigEndian32(header + kCommandOffset, command);
    putBigEndian32(header + kLengthOffset, length);
}

ComBaseIO::ComBaseIO(TcpNet& net)
    : m_net(net)
    , m_buf(256)
{
}

void ComBaseIO::breakStream(const char* why)
{
    qCWarning(tesNetworkLog()).noquote() << "[ComBaseIO] stream out of step:" << why << "- closing";
    m_broken = true;
    m_net.abort();
}

int ComBaseIO::sendAndRead(kwMsgCommand command, int budgetMs, QByteArray& payload)
{
    QElapsedTimer timer;
    timer.start();
    if (!m_net.write(m_buf.ptr(), std::uint32_t(m_buf.size()), budgetMs))
        return COM_TIMEOUT;
    const qint64 left = budgetMs - timer.elapsed();
    if (left <= 0)
        return COM_TIMEOUT;
    return readKWMsgReply(command, payload, int(left), int(left));
}

int ComBaseIO::exchangeJson(kwMsgCommand command, const QJsonObject& request, const char* header,
                            int headerLength, QJsonObject& reply, int budgetMs)
{
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_buf.clear();
    m_buf.pushBuf(header, std::size_t(headerLength));
    m_buf.pushBuf(text.constData(), std::size_t(text.size()));
    // The length always matches the text actually sent, whatever the caller wrote.
    if (headerLength >= kKWMsgHeaderSize)
        putBigEndian32(m_buf.ptr() + kLengthOffset, std::uint32_t(text.size()));
    QByteArray payload;
    const int result = sendAndRead(command, budgetMs, payload);
    if (result != COM_OK)
        return result;
    return parseObject(payload, reply) ? COM_OK : COM_REPLY_ERROR;
}

int ComBaseIO::execKWMsg(kwMsgCommand command, const QJsonObject& request, const char* header,
                         int headerLength, QJsonObject& reply, int budgetMs)
{
    QJsonObject parsed;
    const int result = exchangeJson(command, request, header, headerLength, parsed, budgetMs);
    if (result != COM_OK)
        return result;
    reply = parsed;
    return readInt(parsed, "commandType") == readInt(request, "commandType") ? COM_OK : COM_REPLY_ERROR;
}

int ComBaseIO::execKWMsgProcReplay(kwMsgCommand command, const QJsonObject& request,
                                   const char* header, int headerLength, int budgetMs)
{
    QJsonObject reply;
    const int result = execKWMsg(command, request, header, headerLength, reply, budgetMs);
    if (result != COM_OK)
        return result;
    switch (readInt(reply, "status", -1)) {
    case 0:
        return COM_OK;
    case 1:
        return COM_REFUSED;
    default:
        return COM_REPLY_ERROR;
    }
}

int ComBaseIO::execKWMsgList(kwMsgCommand command, const QJsonObject& request, const char* header,
                             int headerLength, QList<QJsonObject>& list, int budgetMs)
{
    QJsonObject reply;
    const int result = exchangeJson(command, request, header, headerLength, reply, budgetMs);
    if (result != COM_OK)
        return result;
    if (readInt(reply, "commandType") != readInt(request, "commandType"))
        return COM_REPLY_ERROR;
    list.append(reply);
    return COM_OK;
}

int ComBaseIO::execKWMsgSendfile(kwMsgCommand command, const char* header, int headerLength,
                                 const char* fileHeader, int fileHeaderLength, const char* data,
                                 int dataLength, int budgetMs)
{
    m_buf.clear();
    m_buf.pushBuf(header, std::size_t(headerLength));
    m_buf.pushBuf(fileHeader, std::size_t(fileHeaderLength));
    m_buf.pushBuf(data, std::size_t(dataLength));
    const int result = sendAndRead(command, budgetMs, m_reply);
    if (result != COM_OK)
        return result;
    // The printer's usual answer, byte for byte as its JSON writer puts it:
    // taken as read without a parse, once per packet of an upload.
    static const QByteArray taken = QByteArrayLiteral("{\"commandType\":2384,\"diskFull\":0}");
    if (command == KW_FILE_PACKET && m_reply == taken)
        return COM_OK;
    const QByteArray& payload = m_reply;
    QJsonObject reply;
    if (!parseObject(payload, reply) || readInt(reply, "commandType") != std::int32_t(command))
        return COM_REPLY_ERROR;
    return readInt(reply, "diskFull") == 1 ? COM_DISK_FULL : COM_OK;
}

int ComBaseIO::readKWMsgReply(kwMsgCommand command, QByteArray& payload, int budgetMs, int budget2Ms)
{
    const qint64 budget = std::max(budgetMs, budget2Ms);
    QElapsedTimer timer;
    timer.start();
    int pending = COM_TIMEOUT;
    char header[kKWMsgHeaderSize];
    while (timer.elapsed() < budget) {
        std::uint32_t received = 0;
        if (!m_net.read(header, kKWMsgHeaderSize, int(budget - timer.elapsed()), &received)) {
            if (received > 0)
                breakStream("partial header");
            return pending;
        }
        // Printers fill the rest of a reply header as they please: the magic,
        // the version text, the flag and the zero bytes are not looked at.
        const kwMsgCommand replyCommand = getBigEndian32(header + kCommandOffset);
        const std::uint32_t length = getBigEndian32(header + kLengthOffset);
        if (length > kMaxReplyPayload) {
            breakStream("reply length over the limit");
            return COM_REPLY_ERROR;
        }
        // Read into the caller's array: its storage is reused reply after reply.
        payload.resize(int(length));
        if (length > 0) {
            const qint64 left = budget - timer.elapsed();
            if (left <= 0 || !m_net.read(payload.data(), length, int(left))) {
                breakStream("partial payload");
                return pending;
            }
        }
        if (replyCommand == command)
            return COM_OK;
        // A late reply to an earlier request: consumed whole, skipped.
        pending = COM_DISK_FULL;
    }
    return pending;
}

} // namespace com
