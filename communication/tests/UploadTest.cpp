// Uploads against the simulator, which checks every packet and keeps the
// bytes it received.
#include "SimFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace comtest {
namespace {

using comsim::Fault;

// Describes a file without touching the disk, so tests can claim sizes the file does not have. An
// empty file gets a total of 1, never 0. At most 63 name bytes are copied and no terminator, so
// the end of the name relies on the record's zeroed default.
com::send_file_info_t fileInfo(const QString& path, const QByteArray& name, qint64 size)
{
    com::send_file_info_t info;
    info.size = size;
    info.total = size > 0 ? size : 1;
    info.path = path;
    std::memcpy(info.name.data(), name.constData(), std::size_t(std::min<qsizetype>(name.size(), 63)));
    return info;
}

// Creates files in the fixture's directory and remembers their bytes, so that what the simulator
// received can be compared with what was written.
class Upload : public SimFixture {
protected:
    // The generator is seeded from the size alone, so each run writes the same bytes, and two
    // files of equal size have equal content. The QFile closes on return, which puts all data on
    // disk before an upload opens it.
    QByteArray makeFile(const QString& name, int size)
    {
        std::mt19937 generator(std::uint32_t(size) * 2654435761u);
        QByteArray bytes(size, '\0');
        for (char& byte : bytes)
            byte = char(generator() & 0xFF);
        QFile file(QDir(m_dir.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return bytes;
    }

    com::send_file_info_t prepare(const QString& name, int size)
    {
        m_data[name] = makeFile(name, size);
        return fileInfo(QDir(m_dir.path()).filePath(name), name.toUtf8(), size);
    }

    // Compares one received file with the bytes prepare() kept under the same name. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void expectStored(const QString& name)
    {
        const auto files = sim().files();
        ASSERT_TRUE(files.contains(name)) << name.toStdString();
        EXPECT_TRUE(files[name].complete);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both arrays on a mismatch, up
        // to 250001 bytes each.
        EXPECT_TRUE(files[name].data == m_data[name]) << "bytes differ for " << name.toStdString();
        // The simulator's digest (what benchmarks verify without keeping data).
        EXPECT_EQ(files[name].sha256.toHex(), QCryptographicHash::hash(m_data[name], QCryptographicHash::Sha256).toHex())
            << name.toStdString();
    }

    // Static so that it can be passed as a plain function pointer; the vector to fill comes in
    // through user. The speed is expected to be -1 in each call.
    static void recordProgress(int percent, float speed, void* user)
    {
        EXPECT_EQ(speed, -1.0f);
        static_cast<std::vector<int>*>(user)->push_back(percent);
    }

    QMap<QString, QByteArray> m_data;
};

TEST_F(Upload, SeveralFilesArriveByteForByteInPacketsOf1200)
{
    // The sizes sit around the packet limit: 1200 bytes fill one packet, 1201 need a second one
    // for a single byte, and 250001 take 208 full packets and one of 401 bytes.
    QVector<com::send_file_info_t> files{prepare(QStringLiteral("job.cfg"), 1200),
                                         prepare(QStringLiteral("cm-0.zip"), 1201),
                                         prepare(QStringLiteral("cm-1.zip"), 250001)};
    std::vector<int> progress;
    ASSERT_EQ(m_com.sendLayerFiles(files, &Upload::recordProgress, &progress, 5000, nullptr, nullptr), 0);
    // By bytes over the whole list, each percent once: the two small files
    // are 0 % of it, the large one walks up to 100.
    ASSERT_GT(progress.size(), 90u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // Looks for a neighbouring pair whose left value is greater than or equal to the right one;
    // finding none means the percentages rise strictly.
    EXPECT_TRUE(std::adjacent_find(progress.begin(), progress.end(), std::greater_equal<int>()) == progress.end());
    expectStored(QStringLiteral("job.cfg"));
    expectStored(QStringLiteral("cm-0.zip"));
    expectStored(QStringLiteral("cm-1.zip"));
    EXPECT_EQ(sim().files()[QStringLiteral("cm-0.zip")].packetCount, 2);
    EXPECT_EQ(sim().packetsReceived(), 1 + 2 + 209);
    EXPECT_TRUE(sim().protocolErrors().isEmpty()) << sim().protocolErrors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Upload, ProgressOfOneFileRunsBelowOneHundred)
{
    com::send_file_info_t info = prepare(QStringLiteral("task.json"), 25000);
    std::vector<int> progress;
    ASSERT_EQ(m_com.sendFile(info, &Upload::recordProgress, &progress, 5000, nullptr, nullptr, nullptr), 0);
    std::vector<int> expected;
    // The percentage counts the bytes before the packet, not including it: 0 for the first, 4 for
    // the second (120000 / 25000, rounded down) and 96 for the last of 21. Unlike the list upload,
    // a single file therefore never reports 100.
    for (int k = 0; k < 21; ++k)
        expected.push_back(k * 1200 * 100 / 25000);
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(sim().files()[QStringLiteral("task.json")].packetCount, 21);
    expectStored(QStringLiteral("task.json"));
}

TEST_F(Upload, EmptyFilesSendNothingAndLongestNamesFit)
{
    com::send_file_info_t empty = prepare(QStringLiteral("empty"), 0);
    // An empty file counts as sent: the call returns 0 although the simulator never hears of it.
    EXPECT_EQ(m_com.sendFile(empty, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(sim().packetsReceived(), 0);
    const QString longest(63, QLatin1Char('L'));
    com::send_file_info_t named = prepare(longest, 3000);
    ASSERT_EQ(m_com.sendFile(named, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    expectStored(longest);
}

TEST_F(Upload, FailedPacketsAreRetriedAndTheThirdFailureEndsTheUpload)
{
    com::send_file_info_t info = prepare(QStringLiteral("retry.bin"), 6000);
    // 6000 bytes are five packets. The first two packet replies are spoiled, so two packets go out
    // again and seven arrive in all.
    inject(Fault::WrongCommandType, com::KW_FILE_PACKET, 0, 2);
    ASSERT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    expectStored(QStringLiteral("retry.bin"));
    EXPECT_EQ(sim().packetsReceived(), 5 + 2);

    // One spoiled reply more than before uses up the last attempt, and the upload returns the
    // error.
    inject(Fault::WrongCommandType, com::KW_FILE_PACKET, 0, 3);
    EXPECT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_REPLY_ERROR);
}

TEST_F(Upload, ALostReplyIsRetriedAndTheDuplicateIgnored)
{
    com::send_file_info_t info = prepare(QStringLiteral("lost.bin"), 4000);
    // Here the packet arrives and only its answer is missing, so the repeat reaches the simulator
    // as a duplicate. Storing it twice would show in the compared bytes.
    inject(Fault::NoReply, com::KW_FILE_PACKET, 0, 1);
    ASSERT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    expectStored(QStringLiteral("lost.bin"));
    EXPECT_TRUE(sim().protocolErrors().isEmpty());
}

// The simulator, like the printer, drops a half-received file when its
// connection ends. A link that reconnects mid-file must not carry on with
// the next packet there: the result is an error or the whole file.
TEST_F(Upload, ALostConnectionMidFileNeverLeavesAShortFileStoredAsComplete)
{
    // atPacket counts from 1. A packet in the middle cannot be repeated on a new connection, as
    // the earlier ones are gone there; packet 1 can, because nothing precedes it.
    const struct {
        const char* name;
        Fault fault;
        int atPacket;
        int result;
    } cases[] = {
        {"partial reply to packet 4", Fault::PartialReply, 4, com::COM_TIMEOUT},
        {"socket closed at packet 4", Fault::CloseSocket, 4, com::COM_TIMEOUT},
        {"socket closed at the last packet", Fault::CloseSocket, 7, com::COM_TIMEOUT},
        {"partial reply to packet 1", Fault::PartialReply, 1, com::COM_OK},  // starts again at packet 1
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("partial%1.bin").arg(c.atPacket);
        com::send_file_info_t info = prepare(name, 8000);  // 7 packets
        // State for the callback below, which captures nothing so that it converts to a function
        // pointer and gets this through user.
        struct Injector {
            comsim::PrinterSim* sim;
            Fault fault;
            int at;
            int sent = 0;
        } injector{&sim(), c.fault, c.atPacket};
        // The progress call for a packet comes after its reply, so a fault set in call 3 meets
        // packet 4. That is why the comparison uses at - 1.
        auto injectBeforePacket = [](int, float, void* user) {
            auto* in = static_cast<Injector*>(user);
            if (++in->sent == in->at - 1)
                in->sim->injectFault(comsim::FaultRule{com::KW_FILE_PACKET, in->fault, 0, 1});
        };
        // No progress call comes before packet 1, and at - 1 would be 0, which the counter never
        // equals. The fault is therefore set before the upload starts.
        if (c.atPacket == 1)
            sim().injectFault(comsim::FaultRule{com::KW_FILE_PACKET, c.fault, 0, 1});
        // Taken before the upload, so that a higher count afterwards proves a reconnect.
        const int connections = sim().connectionsAccepted();
        const int rc = m_com.sendFile(info, injectBeforePacket, &injector, 5000, nullptr, nullptr, nullptr);
        EXPECT_EQ(rc, c.result) << c.name;
        const auto files = sim().files();
        if (rc == com::COM_OK) {
            expectStored(name);
            EXPECT_GT(sim().connectionsAccepted(), connections) << c.name << ": packet 1 again on a new connection";
        } else {
            // value() gives a default record if the simulator no longer has the file, so a dropped
            // file and an unfinished one both pass.
            EXPECT_FALSE(files.value(name).complete) << c.name << ": a short file stored as complete";
        }
        EXPECT_TRUE(sim().protocolErrors().isEmpty())
            << c.name << ": " << sim().protocolErrors().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Upload, FullStorageStopsAtOnce)
{
    com::send_file_info_t info = prepare(QStringLiteral("big.bin"), 25000);
    // Four packets take 4800 of the 5000 bytes and a fifth would need 6000. Exactly five arrive,
    // so a full disk is not retried the way a wrong reply is.
    sim().setFreeBytes(5000);
    EXPECT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_DISK_FULL);
    EXPECT_EQ(sim().packetsReceived(), 5);  // four stored, the fifth did not fit
    EXPECT_FALSE(sim().files()[QStringLiteral("big.bin")].complete);

    // Now there is room for all 25000 bytes, so only the injected answer can cause the error.
    sim().setFreeBytes(1 << 20);
    inject(Fault::DiskFull, com::KW_FILE_PACKET);
    EXPECT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_DISK_FULL);
}

TEST_F(Upload, AbortAndCancelStopMidUpload)
{
    com::send_file_info_t info = prepare(QStringLiteral("abort.bin"), 60000);
    struct Stopper {
        com::Com* link;
        int calls = 0;
    } stopper{&m_com};
    // Calls abortSendFile() from inside the progress callback, while sendFile() is still running.
    // The tenth call follows the tenth packet, so 10 of the 50 packets arrive.
    auto stopAtTen = [](int, float, void* user) {
        auto* s = static_cast<Stopper*>(user);
        if (++s->calls == 10)
            s->link->abortSendFile();
    };
    EXPECT_EQ(m_com.sendFile(info, stopAtTen, &stopper, 5000, nullptr, nullptr, nullptr), com::COM_ABORTED);
    EXPECT_EQ(sim().packetsReceived(), 10);
    EXPECT_FALSE(sim().files()[QStringLiteral("abort.bin")].complete);

    // The flag is set before the upload starts, so not even a first packet leaves and the count
    // stays at the ten from above.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, &cancel), com::COM_ABORTED);
    EXPECT_EQ(sim().packetsReceived(), 10);
    // The abort flag is cleared by the next upload.
    ASSERT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), 0);
    expectStored(QStringLiteral("abort.bin"));
}

TEST_F(Upload, FilesBeyondTheSixteenBitCountersAreRefusedBeforeSending)
{
    com::send_file_info_t small = prepare(QStringLiteral("small.bin"), 100);
    com::send_file_info_t huge = small;
    // Only the claimed size is too large, the file on disk still has 100 bytes: the refusal rests
    // on the record, one byte above the limit.
    huge.size = huge.total = com::kMaxUploadBytes + 1;
    EXPECT_EQ(m_com.sendFile(huge, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_OPEN_FAILED);
    // The small file comes first and could be sent, but no packet arrives: the whole list is
    // checked before any of it goes out.
    QVector<com::send_file_info_t> list{small, huge};
    EXPECT_EQ(m_com.sendLayerFiles(list, nullptr, nullptr, 5000, nullptr, nullptr), com::COM_OPEN_FAILED);
    EXPECT_EQ(sim().packetsReceived(), 0);
}

TEST_F(Upload, MissingAndShortFilesFailLocally)
{
    com::send_file_info_t missing = fileInfo(QDir(m_dir.path()).filePath(QStringLiteral("nope")), "nope", 10);
    EXPECT_EQ(m_com.sendFile(missing, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_OPEN_FAILED);
    com::send_file_info_t shortFile = prepare(QStringLiteral("short.bin"), 2000);
    // Claims 1000 bytes more than the file holds. This shows up when reading, not when opening,
    // hence the other error code.
    shortFile.size = shortFile.total = 3000;
    EXPECT_EQ(m_com.sendFile(shortFile, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_READ_FAILED);
}

TEST_F(Upload, SlowPacketsLetTheStatusThroughAndFailingQueriesEndTheUpload)
{
    com::send_file_info_t info = prepare(QStringLiteral("slow.bin"), 3600);
    // Holding one reply back for 1100 ms leaves the upload waiting long enough to ask for the
    // status in between.
    inject(Fault::Delay, com::KW_FILE_PACKET, 1100, 1);
    std::vector<int> totals;
    auto onStatus = [](const com::machine_status_t& status, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(status.totalLayers);
    };
    // totals must outlive the call, since the status callback writes to it through the user
    // pointer.
    ASSERT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, onStatus, &totals, nullptr), 0);
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), 500);
    expectStored(QStringLiteral("slow.bin"));

    // How many queries the first upload made depends on the machine's speed;
    // the second ends on the third failing one wherever it runs.
    const int before = sim().requestCount(com::KW_GET_STATUS);
    // Three slow packets give three chances for a query, and each query gets a wrong reply. No
    // status callback is passed this time, yet the queries are made and their failures still end
    // the upload.
    inject(Fault::Delay, com::KW_FILE_PACKET, 1050, 3);
    inject(Fault::WrongCommandType, com::KW_GET_STATUS, 0, 3);
    EXPECT_EQ(m_com.sendFile(info, nullptr, nullptr, 5000, nullptr, nullptr, nullptr), com::COM_REPLY_ERROR);
    EXPECT_EQ(sim().requestCount(com::KW_GET_STATUS) - before, 3);
}

} // namespace
} // namespace comtest
