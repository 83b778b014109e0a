// File upload in packets of at most 1200 bytes (command 2384).
#include <com/Com.h>

#include "ComBaseIO.h"
#include "ComBuf.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace com {

namespace {

// These fixed budgets govern an upload; the timeoutMs passed to sendFile or sendLayerFiles has no
// effect on it.
constexpr int kPacketBudgetMs = 3000;
constexpr int kStatusBudgetMs = 3000;
constexpr int kStatusPollMs = 1000;
constexpr int kAttempts = 3;
constexpr int kStatusFailureLimit = 3;
// Four 16-bit fields come before the name: sub-header length, packet count, packet number and data
// length.
constexpr int kSubHeaderFixed = 8;

// Length of the NUL-terminated name, or -1 when it has no terminator in the field.
int nameLength(const send_file_info_t& info)
{
    // The search is bounded by the field's size, so a name without a terminator is detected
    // without reading past the array.
    const void* nul = std::memchr(info.name.data(), '\0', info.name.size());
    return nul ? int(static_cast<const char*>(nul) - info.name.data()) : -1;
}

} // namespace

// fileBytes counts within the current file, and doneBytes holds the files already finished. The
// callback runs only when the whole percent changes, so many small packets cause few calls.
void Com::upload_progress_t::report(std::int64_t fileBytes)
{
    if (!callback || totalBytes <= 0)
        return;
    // Multiplying before dividing keeps the integer division from giving 0 until the end: 1200 of
    // 2500 bytes is 120000 / 2500 = 48.
    const int percent = int(std::uint64_t(doneBytes + fileBytes) * 100u / std::uint64_t(totalBytes));
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    callback(percent, -1.0f, user);
}

// Two independent stop signals: m_abort belongs to the connection object, cancel to a single call
// and may be null.
bool Com::isStopped(const std::atomic<bool>* cancel) const
{
    return m_abort.load() || (cancel && cancel->load());
}

int Com::sendFile(send_file_info_t& info, ProgressCallback progress, void* progressUser,
                  int /*timeoutMs*/, StatusCallback status, void* statusUser,
                  const std::atomic<bool>* cancel)
{
    // Clears an abort left by an earlier upload, which would otherwise end this one at its first
    // check. The caller's cancel flag is not cleared.
    m_abort = false;
    upload_progress_t shown{progress, progressUser, 0, info.total};
    return sendFileImpl(info, shown, status, statusUser, cancel, m_poll);
}

// Sends one packet and ties the upload to one connection. While m_uploadLink is 0 no packet has
// succeeded, so retries of the first packet may use a new connection; after that a different
// generation is refused with COM_TIMEOUT.
int Com::sendPacket(const send_file_info_t& info, const char* subHeader, int subLength,
                    const char* data, int dataLength)
{
    ComBaseIO* io = link(kPacketBudgetMs);
    if (!io)
        return COM_TIMEOUT;
    // Read after link(), so that it describes the connection this packet is about to use.
    const std::uint64_t connection = m_linkGeneration;
    if (m_uploadLink != 0 && m_uploadLink != connection) {
        std::printf("send file-connection lost mid-file: %s\n", info.name.data());
        return COM_TIMEOUT;
    }
    char header[kKWMsgHeaderSize];
    setKWMsgHeader(header, KW_FILE_PACKET, '0', std::uint32_t(subLength + dataLength));
    const int result = io->execKWMsgSendfile(KW_FILE_PACKET, header, kKWMsgHeaderSize, subHeader, subLength,
                                             data, dataLength, kPacketBudgetMs);
    // Set only on success: a failed first packet must not bind the upload to its connection.
    if (result == COM_OK && m_uploadLink == 0)
        m_uploadLink = connection;
    return result;
}

// Returns 0 to go on, 1 when stopped, or the status query's code once the
// failure limit is reached.
int Com::pollStatusDuringUpload(const send_file_info_t& info, int packet, StatusCallback status,
                                void* statusUser, const std::atomic<bool>* cancel,
                                send_file_status_poll_t& poll)
{
    if (poll.timer.elapsed() < kStatusPollMs)
        return COM_OK;
    if (isStopped(cancel)) {
        std::printf("send file-send abort before status query: %s, packet num: %d\n", info.name.data(), packet);
        return COM_ABORTED;
    }
    machine_status_t current;
    const int query = getMachineStatus(current, kStatusBudgetMs);
    // Restarted after the query, so a slow answer does not make the next query due at once.
    poll.timer.restart();
    if (query != COM_OK) {
        ++poll.failures;
        std::printf("send file-query machine status failed--%d, packet num: %d, consecutive failures: %d\n",
                    query, packet, poll.failures);
        // Only consecutive failures count. Two failures, a success and another failure leave the
        // count at 1 and the upload goes on.
        if (poll.failures >= kStatusFailureLimit) {
            std::printf("send file-query machine status reached failure limit: %s\n", info.name.data());
            return query;
        }
    } else {
        poll.failures = 0;
        if (status)
            status(current, statusUser);
    }
    // Checked again because the query and the callback take time, and the callback itself may have
    // asked to stop.
    if (isStopped(cancel)) {
        std::printf("send file-send abort after status query: %s, packet num: %d\n", info.name.data(), packet);
        return COM_ABORTED;
    }
    return COM_OK;
}

// Up to three attempts at one packet, with the status polled in between.
int Com::sendWithRetries(const send_file_info_t& info, int packet, const QByteArray& subHeader,
                         const char* data, int dataLength, StatusCallback status, void* statusUser,
                         const std::atomic<bool>* cancel, send_file_status_poll_t& poll)
{
    int result = COM_TIMEOUT;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (isStopped(cancel))
            return COM_ABORTED;
        result = sendPacket(info, subHeader.constData(), subHeader.size(), data, dataLength);
        if (isStopped(cancel))
            return COM_ABORTED;
        // Polled before the packet's result is looked at, so reaching the status failure limit
        // ends the upload even when this packet went through.
        const int polled = pollStatusDuringUpload(info, packet, status, statusUser, cancel, poll);
        if (polled != COM_OK)
            return polled;
        if (result == COM_OK)
            return COM_OK;
        // A full disk is not retried; other failures use up the remaining attempts.
        if (result == COM_DISK_FULL) {
            std::printf("send file-memory empty: %s, packet num: %d, send cnt: %d\n", info.name.data(), packet,
                        attempt);
            return COM_DISK_FULL;
        }
    }
    std::printf("send file-send failed--%d!\n", result);
    return result;
}

int Com::sendFileImpl(send_file_info_t& info, upload_progress_t& progress, StatusCallback status,
                      void* statusUser, const std::atomic<bool>* cancel, send_file_status_poll_t& poll)
{
    if (isStopped(cancel))
        return COM_ABORTED;
    const int n = nameLength(info);
    // The packet counters are 16 bits wide: a larger file would wrap them and
    // the printer would assemble garbage. Refuse before sending anything.
    if (n < 0 || info.size > kMaxUploadBytes || info.total <= 0) {
        // The precision limits the read, because the name may have no terminator here. Past this
        // check it has one, and plain %s is used.
        std::printf("send file-refused: %.63s, size: %lld\n", info.name.data(), static_cast<long long>(info.size));
        return COM_OPEN_FAILED;
    }
    QFile file(info.path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("send file-open failed: %s\n", info.name.data());
        return COM_OPEN_FAILED;
    }
    std::int64_t remaining = info.size;
    // Rounds up: 2500 bytes in packets of 1200 give 3699 / 1200 = 3, carrying 1200, 1200 and 100
    // bytes.
    const auto packets = std::uint16_t((info.size + kFilePacketBytes - 1) / kFilePacketBytes);
    QByteArray subHeader(kSubHeaderFixed + n, '\0');
    // The length covers the fixed part and the name without its terminator, so a five-letter name
    // gives 13. Length, count and name stay the same for the whole file; only bytes 4 to 7 are
    // rewritten for each packet.
    putBigEndian16(subHeader.data(), std::uint16_t(kSubHeaderFixed + n));
    putBigEndian16(subHeader.data() + 2, packets);
    std::memcpy(subHeader.data() + kSubHeaderFixed, info.name.data(), std::size_t(n));
    QByteArray data(int(kFilePacketBytes), '\0');
    // Packets after the first go over the first one's connection or not at all.
    struct UploadLinkReset {
        std::uint64_t& link;
        // The destructor runs on every way out, including abort and read failure, so no connection
        // number is carried over into the next file.
        ~UploadLinkReset() { link = 0; }
    } resetLink{m_uploadLink};
    m_uploadLink = 0;
    for (int packet = 1; remaining > 0; ++packet) {
        if (isStopped(cancel)) {
            std::printf("send file-send abort: %s, packet num: %d\n", info.name.data(), packet);
            return COM_ABORTED;
        }
        const int d = int(std::min(remaining, kFilePacketBytes));
        // The size comes from info, not from the file, so a file that is shorter than stated fails
        // here instead of sending stale buffer bytes.
        if (file.read(data.data(), d) != d) {
            std::printf("send file-read fail: %s, packet num: %d\n", info.name.data(), packet);
            return COM_READ_FAILED;
        }
        // Packet numbers start at 1, so the last one equals the packet count.
        putBigEndian16(subHeader.data() + 4, std::uint16_t(packet));
        putBigEndian16(subHeader.data() + 6, std::uint16_t(d));
        const int result = sendWithRetries(info, packet, subHeader, data.constData(), d, status, statusUser,
                                           cancel, poll);
        if (result != COM_OK)
            return result;
        progress.report(info.size - remaining);
        remaining -= d;
    }
    // A stop that arrives after the last packet is still reported as aborted.
    return isStopped(cancel) ? COM_ABORTED : COM_OK;
}

// Sends the files in order and stops at the first failure. One progress record spans the list, so
// the percent refers to all files together: with sizes 300 and 700, finishing the first shows 30.
// No cancel flag is passed on, so only m_abort can stop it.
int Com::sendLayerFiles(QVector<send_file_info_t>& files, ProgressCallback progress,
                        void* progressUser, int /*timeoutMs*/, StatusCallback status, void* statusUser)
{
    m_abort = false;
    // Refuse the whole list up front rather than leave a half-sent job.
    for (const send_file_info_t& info : files) {
        if (info.size > kMaxUploadBytes) {
            std::printf("send file-refused: %.63s, size: %lld\n", info.name.data(),
                        static_cast<long long>(info.size));
            return COM_OPEN_FAILED;
        }
    }
    upload_progress_t shown{progress, progressUser};
    for (const send_file_info_t& info : files)
        shown.totalBytes += info.size;
    for (send_file_info_t& info : files) {
        if (m_abort.load())
            return COM_ABORTED;
        const int result = sendFileImpl(info, shown, status, statusUser, nullptr, m_poll);
        if (result != COM_OK)
            return result;
        shown.doneBytes += info.size;
        // Packets report the bytes before them, so this call brings the display up to the end of
        // the file, and to 100 after the last one.
        shown.report(0);
    }
    return COM_OK;
}

} // namespace com
