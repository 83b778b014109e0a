#pragma once
// One connection to one printer: one method per printer command. Every
// method runs synchronously on the calling thread (the link thread), takes a
// time budget in milliseconds as its last argument and returns an errno_t.
// Only abortSendFile() may be called from other threads.

#include <com/ComTypes.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>

class QJsonObject;

namespace com {

class TcpNet;
class ComBaseIO;

using ProgressCallback = void (*)(int percent, float speed, void* user);
using StatusCallback = void (*)(const machine_status_t& status, void* user);

class Com {
public:
    // Status polling during uploads; a successful status query anywhere
    // restarts the timer and clears the failure count.
    struct send_file_status_poll_t {
        QElapsedTimer timer;
        std::int32_t failures = 0;
    };

    // Upload progress in percent of a byte total, passed on only when the
    // percent changes: a listener sees at most 101 calls, not one per packet.
    struct upload_progress_t {
        ProgressCallback callback = nullptr;
        void* user = nullptr;
        std::int64_t doneBytes = 0; // sent before the current file
        std::int64_t totalBytes = 0;
        int lastPercent = -1;
        void report(std::int64_t fileBytes);
    };

    Com();
    ~Com();
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    int connect(const QString& host, std::uint16_t port, const QString& logDir, int timeoutMs);
    void disconnect();
    bool isConnect() const;
    // Sets the transfer-abort flag and returns its previous value.
    bool abortSendFile();

    // Status, inks and settings.
    int getMachineName(QString& name, int timeoutMs);
    int getMachineStatus(machine_status_t& status, int timeoutMs);
    int getMachineError(QVector<machine_error_t>& errors, int timeoutMs);
    int getMachineUsage(machine_usage_t& usage, int timeoutMs);
    int getMaterialBox2(QVector<material_t>& boxes, int timeoutMs);
    int getMaterialBox(QVector<material_option_t>& options, int timeoutMs);
    int getPrecisions(QVector<material_option_t>& options, int timeoutMs);
    int getStyles(QVector<material_option_t>& options, int timeoutMs);
    int setPrecisions(const QVector<precision_option_t>& precisions, int timeoutMs);
    int setStyles(const QVector<style_option_t>& styles, int timeoutMs);
    int setMaterials(const QVector<material_option_t>& options, int timeoutMs);
    int getSettings(settings_t& settings, int timeoutMs);
    int saveSettings(const settings_t& settings, int timeoutMs);
    int setMachineName(const QString& name, int timeoutMs);
    int setPrintingStatus(printing_control_t action, int timeoutMs);

    // Print queue and history.
    int getPrintQueue2(print_file_info_list_t& list, int pageNo, int pageSize,
                       print_file_state_t state, int timeoutMs);
    int getPrintHistory2(print_file_info_list_t& list, int pageNo, int pageSize, int timeoutMs);
    int getPrintFileDetails(print_file_info_ptr_t& info, int taskId, const QString& modelId,
                            int enable, int timeoutMs);
    int getPrintingInfo(print_file_info_ptr_t& info, int timeoutMs);
    int addPrintTask(const slice_tsk_info& info, int timeoutMs);
    int deleteQueueFile(const QString& modelId, int timeoutMs);
    int moveQueueFile(int task, print_file_state_t state, move_queue_type_t posType, int timeoutMs);

    // Upload in packets of at most 1200 bytes. Files larger than the 16-bit
    // packet counters can number (kMaxUploadBytes) are refused with
    // COM_OPEN_FAILED before anything is sent.
    int sendFile(send_file_info_t& info, ProgressCallback progress, void* progressUser,
                 int timeoutMs, StatusCallback status, void* statusUser,
                 const std::atomic<bool>* cancel);
    int sendFileImpl(send_file_info_t& info, upload_progress_t& progress, StatusCallback status,
                     void* statusUser, const std::atomic<bool>* cancel, send_file_status_poll_t& poll);
    // Progress follows the bytes of the whole list.
    int sendLayerFiles(QVector<send_file_info_t>& files, ProgressCallback progress,
                       void* progressUser, int timeoutMs, StatusCallback status, void* statusUser);

private:
    ComBaseIO* link(int timeoutMs);
    bool openLink(int timeoutMs);
    void dropLink();
    int exec(kwMsgCommand command, const QJsonObject& request, QJsonObject& reply, int timeoutMs);
    int execStatus(kwMsgCommand command, const QJsonObject& request, int timeoutMs);
    int execList(kwMsgCommand command, const QJsonObject& request, QJsonObject& reply, int timeoutMs);
    int readTaskPage(print_file_info_list_t& list, const QJsonObject& request, int filterState,
                     int timeoutMs);
    bool isStopped(const std::atomic<bool>* cancel) const;
    int sendPacket(const send_file_info_t& info, const char* subHeader, int subLength,
                   const char* data, int dataLength);
    int sendWithRetries(const send_file_info_t& info, int packet, const QByteArray& subHeader,
                        const char* data, int dataLength, StatusCallback status, void* statusUser,
                        const std::atomic<bool>* cancel, send_file_status_poll_t& poll);
    int pollStatusDuringUpload(const send_file_info_t& info, int packet, StatusCallback status,
                               void* statusUser, const std::atomic<bool>* cancel,
                               send_file_status_poll_t& poll);

    std::unique_ptr<TcpNet> m_net;
    std::unique_ptr<ComBaseIO> m_io;
    std::atomic<bool> m_abort{false};
    send_file_status_poll_t m_poll;
    // Target of the open connection, kept to reopen the link after the byte
    // stream fell out of step or the printer closed it.
    QString m_host;
    std::uint16_t m_port = 0;
    QString m_logDir;
    std::atomic<bool> m_open{false};
    // Counts the connections made; an upload notes the one its first packet
    // went over and never continues on another, where the printer would
    // have dropped the part already received.
    std::uint64_t m_linkGeneration = 0;
    std::uint64_t m_uploadLink = 0;  // 0: no packet of the current file sent yet
};

} // namespace com
