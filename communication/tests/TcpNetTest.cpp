// Traffic dump pieces and the framing helpers.
#include "ComBaseIO.h"
#include "ComBuf.h"
#include "JsonRead.h"
#include "TcpNet.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// One buffer and the pieces splitBuf should cut it into, in order. The size counts the bytes a
// piece keeps, which can be fewer than the run it stands for.
struct DumpCase {
    const char* label;
    QByteArray bytes;
    std::vector<std::pair<bool, int>> pieces;  // isText, size
};

// Returns the bare header as bytes. The length only goes into its field: no body is added, so the
// caller has to append exactly that many bytes.
QByteArray header(std::uint32_t length)
{
    char h[com::kKWMsgHeaderSize];
    com::setKWMsgHeader(h, com::KW_GET_STATUS, '0', length);
    return QByteArray(h, com::kKWMsgHeaderSize);
}

TEST(TcpNetDump, PiecesFollowRunsOfTextAndBinary)
{
    const QByteArray two(2, '\x01');
    // Sixteen printable bytes in a row make a text piece, fifteen still count as binary. A binary
    // piece keeps at most 32 bytes, a text piece 512. The length's lowest byte ends the header: 20
    // is 0x14 and stays binary, but 100 is 0x64, the letter d, so it joins the 20 bytes after it
    // and the text piece has 21.
    const std::vector<DumpCase> cases{
        {"sixteen printable", QByteArray(16, 'a'), {{true, 16}}},
        {"fifteen printable", QByteArray(15, 'a'), {{false, 15}}},
        {"text between binary", two + QByteArray(40, 'b') + two, {{false, 2}, {true, 40}, {false, 2}}},
        {"header then json", header(20) + QByteArray(20, 'j'), {{false, 32}, {true, 20}}},
        {"length byte printable", header(100) + QByteArray(20, 'j'), {{false, 32}, {true, 21}}},
        {"long text", QByteArray(600, 't'), {{true, 512}}},
        {"vertical tab is binary", QByteArray(20, '\v'), {{false, 20}}},
    };
    for (const DumpCase& c : cases) {
        QList<com::TcpLogItem> items;
        com::TcpNet::splitBuf(c.bytes.constData(), std::uint32_t(c.bytes.size()), items);
        std::vector<std::pair<bool, int>> got;
        for (const auto& item : items)
            got.emplace_back(item.isText, item.bytes.size());
        EXPECT_EQ(got, c.pieces) << c.label;
    }
    QList<com::TcpLogItem> items;
    // Different halves show which bytes survive the cut: of 600 the first 256 and the last 256
    // stay, and the 88 in the middle go.
    QByteArray longText = QByteArray(300, 'a') + QByteArray(300, 'z');
    com::TcpNet::splitBuf(longText.constData(), 600, items);
    EXPECT_EQ(items.first().bytes, QByteArray(256, 'a') + QByteArray(256, 'z'));
    // Binary with short printable runs in it, as in archive data: one piece,
    // its first bytes as they stand.
    QByteArray mixed;
    // The values step by 7 modulo 64, as in 28, 35, 42, 49, 56, 63, 6, so at most five bytes in a
    // row reach 0x20. No run comes near the sixteen that would start a text piece.
    for (int i = 0; i < 1200; ++i)
        mixed.append(char((i * 7) & 0x3F));
    items.clear();
    com::TcpNet::splitBuf(mixed.constData(), std::uint32_t(mixed.size()), items);
    // Stops the test here on any other count, since first() must not be called on an empty list.
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items.first().isText);
    EXPECT_EQ(items.first().bytes, mixed.left(32));
}

TEST(TcpNetDump, RunsOfOneByteTransfersStopAfterNine)
{
    com::TcpNet net(QString{});
    std::vector<bool> skipped;
    for (int i = 0; i < 11; ++i)
        skipped.push_back(net.skipContinuousReadStart(1));
    // Nine false results out of eleven, with the last two true, pin the false ones to the first
    // nine calls.
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), false), 9);
    EXPECT_TRUE(skipped[9] && skipped[10]);
    // A transfer of another size ends the run, so the one-byte transfer after it is counted from
    // the start and no longer skipped.
    EXPECT_FALSE(net.skipContinuousReadStart(2));
    EXPECT_FALSE(net.skipContinuousReadStart(1));
}

TEST(Framing, HeaderHoldsMagicCommandAndThirtyTwoBitLength)
{
    // Numbers are stored with the high byte first: command 2306 is 0x0902 at offset 8, and length
    // 300 is 0x12c at offset 52. The last character of KWDX100 is the '0' passed as the flag, at
    // offset 6.
    const QByteArray h = header(300);
    EXPECT_EQ(h.left(7), QByteArray("KWDX100"));
    EXPECT_EQ(h.mid(8, 4), QByteArray::fromHex("00000902"));
    EXPECT_EQ(h.mid(52, 4), QByteArray::fromHex("0000012c"));
    // 70000 is 0x11170 and needs more than sixteen bits; a field cut to two bytes would hold
    // 0x1170, which is 4464.
    EXPECT_EQ(header(70000).mid(52, 4), QByteArray::fromHex("00011170"));
    EXPECT_EQ(h.mid(12, 40), QByteArray(40, '\0'));
}

// A printer on 127.0.0.1 whose replies carry in their header whatever it
// likes besides the command number and the length: each is taken, and the
// stream stays in step for the next reply on the same connection.
TEST(Framing, RepliesAreReadByTheirCommandAndLengthOnly)
{
    // Bytes laid over a valid header from the given offset on. The cases stay clear of offsets 8
    // to 11 and 52 to 55, where the command and the length are.
    struct HeaderCase {
        const char* label;
        int offset;
        QByteArray bytes;
    };
    const std::vector<HeaderCase> cases{
        {"another magic", 0, QByteArray("XWDK")},
        {"no magic", 0, QByteArray(4, '\0')},
        {"another version text", 4, QByteArray("99")},
        {"flag byte one", 6, QByteArray("1")},
        {"flag byte high", 6, QByteArray(1, '\xff')},
        {"byte seven set", 7, QByteArray(1, '\x7f')},
        {"reserved bytes filled", 12, QByteArray(40, '\xa5')},
        {"a magic among the reserved bytes", 20, QByteArray("KWDX10")},
    };
    const QByteArray json = QByteArrayLiteral("{\"commandType\":2306,\"status\":0}");
    // Replaces as many bytes as it inserts, so the header keeps its size and the body starts where
    // the reader expects it. A null field gives the unaltered reply.
    const auto reply = [&json](const HeaderCase* field) {
        QByteArray message = header(std::uint32_t(json.size()));
        if (field)
            message.replace(field->offset, field->bytes.size(), field->bytes);
        return message + json;
    };
    // Each case gets its own server and connection, so a stream left out of step by one case
    // cannot spoil the next.
    for (const HeaderCase& c : cases) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        com::TcpNet net(QString{});
        ASSERT_TRUE(net.open(QStringLiteral("127.0.0.1"), server.serverPort(), 5000)) << c.label;
        ASSERT_TRUE(server.waitForNewConnection(5000)) << c.label;
        QTcpSocket* printer = server.nextPendingConnection();
        ASSERT_NE(printer, nullptr) << c.label;
        // Both answers wait on the socket before the first request is sent.
        printer->write(reply(&c) + reply(nullptr));
        // write() only fills the socket's buffer, and no event loop runs here to empty it; this
        // wait sends the bytes before the client starts to read.
        ASSERT_TRUE(printer->waitForBytesWritten(5000)) << c.label;

        com::ComBaseIO io(net);
        const QJsonObject request{{QStringLiteral("commandType"), int(com::KW_GET_STATUS)}};
        char requestHeader[com::kKWMsgHeaderSize];
        com::setKWMsgHeader(requestHeader, com::KW_GET_STATUS, '0', 0);
        // Round 0 reads the altered reply, round 1 the plain one. Had round 0 taken a byte too
        // many or too few, round 1 would start at the wrong place and fail.
        for (int round = 0; round < 2; ++round) {
            QJsonObject got;
            EXPECT_EQ(io.execKWMsg(com::KW_GET_STATUS, request, requestHeader, com::kKWMsgHeaderSize, got, 5000),
                      com::COM_OK)
                << c.label << ", reply " << round;
            // The default of -1 keeps a missing status from passing as the expected 0.
            EXPECT_EQ(com::readInt(got, "status", -1), 0) << c.label << ", reply " << round;
        }
        EXPECT_FALSE(io.isBroken()) << c.label;
    }
}

TEST(Framing, BufferStartsWithSyncBytesAndKeepsCapacityWhenCleared)
{
    com::ComBuf buf(256);
    ASSERT_EQ(buf.size(), 2u);
    EXPECT_EQ(QByteArray(buf.ptr(), 2), QByteArray::fromHex("5aa5"));
    // push16 stores the low byte first, so 0x2C becomes 2c 00, the reverse of the order in the
    // message header. A pushBuf of length 0 adds nothing, whatever its pointer.
    buf.push16(0x2C);
    buf.pushBuf("x", 0);
    EXPECT_EQ(QByteArray(buf.ptr(), int(buf.size())), QByteArray::fromHex("5aa52c00"));
    buf.clear();
    // clear() drops the two sync bytes as well and does not put them back: the size is 0, not 2.
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_GE(buf.capacity(), 256u);
}

TEST(JsonRead, MissingOrMistypedKeysGiveDefaults)
{
    // Each key breaks a different rule: "n" is a number in quotes and is not converted, and "big"
    // is 2 to the power 32, one more than 32 bits can hold. "neg" shows that -1 is also an
    // ordinary value, so a default of -1 does not by itself prove that a key is missing.
    const QJsonObject o = QJsonDocument::fromJson(
        R"({"i":7,"f":1.5,"s":"t","n":"7","big":4294967296,"neg":-1})").object();
    EXPECT_EQ(com::readInt(o, "i"), 7);
    EXPECT_EQ(com::readInt(o, "f"), 0);  // a fraction is not an integer
    EXPECT_EQ(com::readInt(o, "n"), 0);
    EXPECT_EQ(com::readInt(o, "big"), 0);
    EXPECT_EQ(com::readInt(o, "neg"), -1);
    EXPECT_EQ(com::readInt(o, "missing", -1), -1);
    EXPECT_EQ(com::readDouble(o, "s"), 0.0);
    EXPECT_EQ(com::readText(o, "i"), QString());
    EXPECT_TRUE(com::readArray(o, "s").isEmpty());
}

// Every number from a printer is range-checked before it is narrowed.
TEST(JsonRead, NumbersOutOfRangeGiveDefaults)
{
    // The largest float is about 3.4028e38, so 3.4e38 still fits and 3.5e38 does not. As doubles
    // all five are in range and come back unchanged.
    const QJsonObject o = QJsonDocument::fromJson(
        R"({"small":0.014,"huge":1e300,"tiny":-1e300,"floatMax":3.4e38,"beyondFloat":3.5e38})").object();
    const struct {
        const char* key;
        double asDouble;
        float asFloat;
    } cases[] = {
        {"small", 0.014, 0.014f}, {"huge", 1e300, 0.0f},          {"tiny", -1e300, 0.0f},
        {"floatMax", 3.4e38, 3.4e38f}, {"beyondFloat", 3.5e38, 0.0f}, {"missing", 0.0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::readDouble(o, c.key), c.asDouble) << c.key;
        EXPECT_EQ(com::readFloat(o, c.key), c.asFloat) << c.key;
    }
    // Fractions are cut towards zero, so -7.5 gives -7. The range is not symmetric: -2^63 fits,
    // 2^63 does not, and 2^63 - 1024 is the largest double below it. What does not fit gives the
    // fallback -1, because converting such a double directly is undefined in C++.
    const struct {
        double value;
        std::int64_t result;
    } narrowing[] = {
        {14.9, 14},
        {-7.5, -7},
        {1e300 * 1000.0, -1},
        {-1e300, -1},
        {9223372036854775808.0, -1},
        {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {9223372036854774784.0, 9223372036854774784},
        {std::numeric_limits<double>::quiet_NaN(), -1},
        {std::numeric_limits<double>::infinity(), -1},
    };
    for (const auto& c : narrowing)
        EXPECT_EQ(com::truncToInt64(c.value, -1), c.result) << c.value;
}

} // namespace

namespace {
// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings.append(text);
}
} // namespace

// Once the printer closed the connection the socket forgets its peer; the
// log line still names it.
TEST(TcpNetLog, ReadFailureAfterThePeerClosedNamesThePeer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    com::TcpNet net(QString{});
    ASSERT_TRUE(net.open(QStringLiteral("127.0.0.1"), server.serverPort(), 5000));
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* printer = server.nextPendingConnection();
    ASSERT_NE(printer, nullptr);
    // The peer closes without having sent anything, so the read of eight bytes below cannot be
    // met.
    printer->close();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepWarnings);
    char buffer[8];
    const bool read = net.read(buffer, sizeof buffer, 2000);
    // Put back before the checks: a failing ASSERT returns at once and would leave the handler
    // installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(read);
    // The space after the port matters: without it port 5000 would also match a line that names
    // 50001.
    const QString expected = QStringLiteral("TCP read failed: peer 127.0.0.1 port %1 ").arg(server.serverPort());
    ASSERT_FALSE(g_warnings.isEmpty());
    EXPECT_TRUE(g_warnings.first().startsWith(expected)) << g_warnings.first().toStdString();
}
