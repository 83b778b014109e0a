#pragma once
// Message codec of one printer connection: a 56-byte header ("KWDX", "10",
// flag, command number at 8, payload length at 52, both big-endian) and a
// JSON or binary payload. Of a reply's header only the command number and
// the length are read. One request, then replies are read until one
// carries the request's command number; replies for earlier requests that
// arrive late are skipped whole.

#include <com/ComTypes.h>

#include "ComBuf.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

#include <cstdint>

namespace com {

class TcpNet;

inline constexpr int kKWMsgHeaderSize = 56;
// Replies larger than this cannot be sensible printer answers; reading one
// would let any peer make us allocate gigabytes.
inline constexpr std::uint32_t kMaxReplyPayload = 16u * 1024u * 1024u;

void setKWMsgHeader(char* header, kwMsgCommand command, char flag, std::uint32_t length);

class ComBaseIO {
public:
    explicit ComBaseIO(TcpNet& net);

    int execKWMsg(kwMsgCommand command, const QJsonObject& request, const char* header,
                  int headerLength, QJsonObject& reply, int budgetMs);
    int execKWMsgProcReplay(kwMsgCommand command, const QJsonObject& request, const char* header,
                            int headerLength, int budgetMs);
    int execKWMsgList(kwMsgCommand command, const QJsonObject& request, const char* header,
                      int headerLength, QList<QJsonObject>& list, int budgetMs);
    int execKWMsgSendfile(kwMsgCommand command, const char* header, int headerLength,
                          const char* fileHeader, int fileHeaderLength, const char* data,
                          int dataLength, int budgetMs);
    int readKWMsgReply(kwMsgCommand command, QByteArray& payload, int budgetMs, int budget2Ms);

    // Set once the byte stream can no longer be trusted to start at a header
    // (partial message, absurd length); the socket is then closed.
    bool isBroken() const { return m_broken; }

private:
    int sendAndRead(kwMsgCommand command, int budgetMs, QByteArray& payload);
    int exchangeJson(kwMsgCommand command, const QJsonObject& request, const char* header,
                     int headerLength, QJsonObject& reply, int budgetMs);
    void breakStream(const char* why);

    TcpNet& m_net;
    ComBuf m_buf;
    bool m_broken = false;
    QByteArray m_reply;  // the last upload reply's payload, its storage reused
};

} // namespace com
