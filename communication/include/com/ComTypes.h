#pragma once
// Printer records, result codes and command numbers shared by the printer
// link, its users and the built-in material tables.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>

namespace com {

// Result of every printer operation (held as int).
using errno_t = int;
enum : int {
    COM_OK = 0,
    COM_ABORTED = 1,       // an upload stopped through its abort flag
    COM_REFUSED = 2,       // the printer answered "status" 1
    COM_OPEN_FAILED = 3,   // a local file could not be opened
    COM_READ_FAILED = 4,   // a local file held fewer bytes than promised
    COM_REPLY_ERROR = 5,   // not the expected JSON object, other "commandType"
    COM_TIMEOUT = 6,       // time-out or transport failure
    COM_DISCONNECTED = 7,  // set by the data cache only
    COM_DISK_FULL = 8      // printer storage full (or only foreign replies)
};

// Command number of the message header, repeated as "commandType".
using kwMsgCommand = std::uint32_t;
enum : kwMsgCommand {
    KW_GET_STATUS = 0x902,
    KW_PRINT_CONTROL = 0x903,
    KW_GET_ALARMS = 0x910,
    KW_GET_USAGE = 0x920,
    KW_GET_NAME = 0x921,
    KW_SET_NAME = 0x922,
    KW_GET_STYLES = 0x923,
    KW_SET_STYLES = 0x924,
    KW_GET_INK_BOXES = 0x925,
    KW_LIST_TASKS = 0x930,
    KW_TASK_DETAILS = 0x931,
    KW_ADD_TASK = 0x932,
    KW_DELETE_TASK = 0x933,
    KW_MOVE_TASK = 0x934,
    KW_GET_SETTINGS = 0x940,
    KW_SAVE_SETTINGS = 0x941,
    KW_GET_PRECISIONS = 0x942,
    KW_SET_PRECISIONS = 0x943,
    KW_FILE_PACKET = 0x950
};

struct machine_status_t {
    std::int32_t printStatus = 0;
    std::int32_t printedLayers = 0;
    std::int32_t totalLayers = 0;
    std::int32_t remainingTime = 0;
    std::int64_t endTime = 0;
    QString printerVer;
    QString firmwareVer;
    std::int64_t updateTime = 0;
    QString macAddress;
    QString uiVer;
    // Bits 1 and 2: the printing task changed; bit 8: the ink boxes changed.
    std::int32_t chgFlag = 0;
};

struct machine_error_t {
    std::int64_t errorCode = 0;
    QString firstHappenTime;
    std::int32_t happenCnt = 0;
    QString details;
};

struct machine_usage_t {
    std::int64_t totalPrintTime = 0;   // seconds
    std::int64_t totalRunTime = 0;     // seconds
    std::int64_t lastRestartTime = 0;  // seconds since the epoch
    QVector<float> inkUsage;           // C, M, Y, K, W, clear, support
    std::int32_t printedLayer = 0;
    std::int64_t remainingStore = 0;   // free storage in MiB
};

// One ink box.
struct material_t {
    std::int32_t physicsIndex = -1;
    QString name;
    QString color;
    double totalWeight = 0.0;  // grams
    double curWeight = 0.0;
    double limitWeight = 0.0;
};

struct precision_option_t {
    std::int32_t precisionId = 0;
    QString name;        // sent back as "precisionName"
    QString layerText;   // layer height in µm for display, e.g. "7µm"
    QString resolution;  // "XxYxZ", e.g. "720x185x2540"
    QString volume;      // e.g. "180x120x100 mm"
    std::int32_t dotCnt = 0;
    std::int32_t blankDotCnt = 0;
    std::int32_t passCnt = 0;
    double layerHeight = 0.0;  // mm
};

struct style_option_t {
    std::int32_t styleId = 0;
    QString styleName;
    double xScaleRatio = 0.0;  // percent, 100 = unscaled
    double yScaleRatio = 0.0;
    double zScaleRatio = 0.0;
};

struct material_option_t {
    QString code;
    QString name;
    // Three values the printer link neither reads nor writes.
    std::array<double, 3> extra{};
    QVector<precision_option_t> precisions;
    QVector<style_option_t> styles;
    QVector<material_t> inkBoxes;
};

struct settings_t {
    QString materialCode;  // never sent
    QString precisionName;
    QString styleName;
};

// "action" of the print control command: 1 pause/continue, 3 abort.
using printing_control_t = int;
enum : printing_control_t { PRINT_PAUSE_CONTINUE = 1, PRINT_ABORT = 3 };

// Kind of request behind a task name.
using estimate_type_t = int;
enum : estimate_type_t { ESTIMATE_REPORT = 1, ESTIMATE_SEND = 2, ESTIMATE_SAVE = 3 };

struct print_file_info_t {
    std::int32_t status = 0;
    std::int32_t taskId = 0;
    std::int32_t taskStatus = 0;
    QString modelId;
    QString modelName;
    QImage image;
    QDateTime startTime;
    QDateTime endTime;
    std::int32_t printedLayer = 0;
    std::int32_t totalLayer = 0;
    float estimateTime = 0.0f;  // seconds
    QVector<float> inkUsage;    // C, M, Y, K, W, clear, support
    float volumeX = 0.0f;
    float volumeY = 0.0f;
    float volumeZ = 0.0f;
    QString modeStyle;
    QString jobStyle;  // style of a local job; empty in printer records
    QDateTime createTime;
    QDateTime updateTime;
    std::int32_t wrap = 0;
    // Used by the print estimate only; the printer commands never set them.
    bool isEstimateJob = false;
    bool isEstimateDone = false;
    estimate_type_t estimateType = 0;
};
using print_file_info_ptr_t = std::shared_ptr<print_file_info_t>;

struct print_file_info_list_t {
    std::int32_t taskType = 0;
    std::int32_t pageSize = 0;
    std::int32_t totalSize = 0;
    std::int32_t totalPage = 0;
    std::int32_t curPage = 0;
    std::int32_t curSize = 0;
    QVector<print_file_info_ptr_t> tasks;
};

// "taskStatus" of a list request; the history request sends 6.
using print_file_state_t = int;
enum : print_file_state_t {
    FILE_STATE_PRINTING = 0,
    FILE_STATE_WAITING = 1,
    FILE_STATE_FINISHED = 2,
    FILE_STATE_ABORTED = 5,
    FILE_STATE_HISTORY = 6
};

// "posType" of the move command.
using move_queue_type_t = int;
enum : move_queue_type_t { MOVE_UP = 0, MOVE_DOWN = 1, MOVE_TOP = 2 };

// A sliced job as read from its task file.
struct slice_tsk_info {
    QString modelId;
    std::int32_t totalLayers = 0;
    float cMaterial = 0.0f;
    float mMaterial = 0.0f;
    float yMaterial = 0.0f;
    float kMaterial = 0.0f;
    float wMaterial = 0.0f;
    float tMaterial = 0.0f;
    float sMaterial = 0.0f;
    std::int32_t estimateTime = 0;  // seconds
    QString volume;
    QString modeStyle;
    std::int32_t wrap = 0;
};

// One file to upload.
struct send_file_info_t {
    std::int64_t size = 0;              // bytes sent from the start of the file
    std::array<char, 64> name{};        // NUL-terminated UTF-8, at most 63 bytes
    QString path;
    std::int64_t total = 0;             // progress divisor, must be positive
};

// One printer found by discovery.
struct machine_info_t {
    QString ip;  // the sender's address, not the answer's own "Ip"
    std::uint16_t port = 0;
    QString type;
    QString series;
    QString name;
    QString mac;
    QString material;
    QString precision;
    QString style;
    std::int32_t isConnected = 0;
};

// Largest packet data of an upload and the largest file the 16-bit packet
// counters can number.
inline constexpr std::int64_t kFilePacketBytes = 1200;
inline constexpr std::int64_t kMaxUploadBytes = 65535 * kFilePacketBytes;

} // namespace com
