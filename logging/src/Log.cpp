/*
 * Runs the process's logging session: initialize() opens two rotating files and a flush thread,
 * writeView() builds each record and hands it to one of the two loggers, and shutdown() flushes
 * and closes them. All of them share one State, whose recordMutex guards the loggers, the options
 * and the stopped flag, while lifecycleMutex keeps starting and stopping apart. emergency() takes
 * no lock and writes to its own descriptor, so code that holds recordMutex can report a failure
 * through it. While no session is open, records go to that descriptor too, once it exists.
 */
#include "LogDetail.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tes::log {

namespace detail {
// Atomic because setLevel() and level() use it without recordMutex.
std::atomic<std::int32_t> minimumLevel{static_cast<std::int32_t>(Level::info)};
} // namespace detail

namespace {

constexpr std::size_t kMessageLimit = 16384;
constexpr std::size_t kCategoryLimit = 128;

// Duplicate of descriptor 2 as it was at the first initialize(), so a later redirection of stderr
// doesn't affect it. While it is -1, emergency() is silent.
int s_emergencyFd = -1;
std::once_flag s_emergencyOnce;
// 0 means no task, and buildPayload() then leaves the tag out.
thread_local std::uint64_t t_task = 0;
std::atomic<std::uint64_t> s_nextTask{0};

struct State {
    std::mutex lifecycleMutex;
    std::mutex recordMutex;
    std::condition_variable wake;
    Options options;
    std::string sessionId;
    // Held as long as the session runs; upkeep passes, in this process or another, see it taken
    // and spare the session's files.
    std::optional<detail::FileLock> sessionLock;
    std::map<std::string, std::shared_ptr<spdlog::logger>> loggers;
    spdlog::logger* mainLogger = nullptr;    // loggers["tessaro"], looked up once
    spdlog::logger* networkLogger = nullptr; // loggers["network"]
    std::thread flushThread;
    bool stopped = true;
};

State& state()
{
    static State* s = new State; // never destroyed: records may come during exit
    return *s;
}

void initializeEmergencyOutput()
{
    std::call_once(s_emergencyOnce, [] { s_emergencyFd = ::fcntl(2, F_DUPFD_CLOEXEC, 3); });
}

// Values outside 0 to 5 become info, which also keeps the index in levelName() within its table.
Level sanitized(Level level)
{
    const auto value = static_cast<std::int32_t>(level);
    return value < 0 || value > 5 ? Level::info : level;
}

// The result must match the patterns in LogFolder.cpp, or upkeep and snapshots would ignore the
// files. At 14:07:09 and 42 ms the time part is 140709042: the milliseconds are padded to three
// digits and follow the seconds directly. The random part separates sessions that share time and
// process id.
std::string makeSessionId()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    std::random_device device("/dev/urandom");
    const std::uint32_t a = device();
    const std::uint32_t b = device();
    return fmt::format("{}{:03}_{}_{:08x}{:08x}", stamp, millis, ::getpid(), a, b);
}

void flushLoggers(State& s)
{
    for (auto& [name, logger] : s.loggers)
        logger->flush();
}

// Holds recordMutex except while it waits, so a flush never overlaps a record. The deadline is set
// anew after the flush, which leaves a full second between passes however long one takes.
void flushLoop()
{
    State& s = state();
    std::unique_lock lock(s.recordMutex);
    try {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!s.stopped) {
            if (s.wake.wait_until(lock, deadline, [&] { return s.stopped; }))
                break;
            flushLoggers(s);
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
    } catch (...) {
        emergency("Periodic log flush failed.");
    }
}

// Rotated files per logger, without the one being written. The two loggers share the limits: with
// 20 files, 100 MB in total and 10 MB per file, byFiles is 10 and bySize is 5, so 4 are kept, and
// 2 x (4 + 1) files of 10 MB fill the 100 MB. openSession() has already ruled out a file size of
// zero.
std::uint64_t keptRotations(const Options& o)
{
    const std::uint64_t byFiles = o.maxFiles / 2;
    const std::uint64_t bySize = (o.maxTotalBytes / o.maxFileBytes) / 2;
    const std::uint64_t r = std::min(byFiles, bySize);
    return std::min<std::uint64_t>(r == 0 ? 0 : r - 1, 200000);
}

std::shared_ptr<spdlog::logger> makeLogger(const std::string& name, const Options& options,
                                           const std::string& id)
{
    spdlog::file_event_handlers handlers;
    // Upkeep runs whenever the sink opens a file, at the start and at each rotation. A rotation
    // happens inside writeView() with recordMutex held, so maintain() must not take that mutex or
    // write a normal record. The options are captured by copy because the handler lives as long as
    // the sink.
    handlers.after_open = [options](const spdlog::filename_t&, std::FILE*) { detail::maintain(options); };
    const fs::path file = options.directory / (name + "_" + id + ".log");
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        file.string(), options.maxFileBytes, keptRotations(options), false, handlers);
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z [%l] [pid=%P] [tid=%t] %v");
    // Filtering by level is done before the logger is reached, so it lets everything through.
    logger->set_level(spdlog::level::trace);
    // Warnings and worse reach the file at once; lesser records may wait for flushLoop().
    logger->flush_on(spdlog::level::warn);
    logger->set_error_handler([](const std::string& message) { emergency(message); });
    return logger;
}

// The caller holds both mutexes. A throw can leave the session half open; initialize() then calls
// abandonSession().
void openSession(State& s, const Options& requested)
{
    Options o = requested;
    if (o.directory.empty() || o.maxFileBytes < 256 || o.maxFiles < 2 || o.maxTotalBytes < 512
        || o.retentionDays < 1 || o.retentionDays > 3650)
        throw std::runtime_error("Invalid log storage options (minimum: 256 bytes/file, 2 files, "
                                 "512 bytes total; retention: 1-3650 days).");
    // Leaves room for one file of each logger: a total of 512 with 1000 per file gives 256. As the
    // total is at least 512, the result never falls below 256, which buildPayload() relies on when
    // it subtracts 128.
    o.maxFileBytes = std::min(o.maxFileBytes, o.maxTotalBytes / 2);
    o.level = sanitized(o.level);
    // Made absolute so that a later change of the working directory doesn't move the logs.
    o.directory = fs::absolute(o.directory);
    // Stored before the steps that touch the disk, so that abandonSession() knows which directory
    // to tidy.
    s.options = o;
    fs::create_directories(o.directory);
    s.sessionId = makeSessionId();
    // Must come before the loggers: opening their files runs maintain(), which would take a
    // session with a free lock for an ended one.
    s.sessionLock.emplace(o.directory / ("session_" + s.sessionId + ".lock"));
    if (!s.sessionLock->locked())
        throw std::runtime_error("Unable to lock the log session.");
    for (const char* name : {"tessaro", "network"})
        s.loggers[name] = makeLogger(name, o, s.sessionId);
    s.mainLogger = s.loggers["tessaro"].get();
    s.networkLogger = s.loggers["network"].get();
    detail::minimumLevel.store(static_cast<std::int32_t>(o.level));
    s.stopped = false;
    // The thread first waits for recordMutex, which initialize() still holds, so it sees the
    // finished session.
    s.flushThread = std::thread(flushLoop);
}

void abandonSession(State& s)
{
    s.stopped = true;
    s.mainLogger = s.networkLogger = nullptr;
    s.loggers.clear();
    // Released before maintain(), which can then remove the lock file if no log was created.
    s.sessionLock.reset();
    if (!s.options.directory.empty())
        detail::maintain(s.options);
    s.options.directory.clear();
    s.sessionId.clear();
}

bool needsEscape(std::string_view text)
{
    // A plain loop: find_first_of calls memchr once per byte of the text.
    for (const char c : text)
        if (c == '\0' || c == '\n' || c == '\r')
            return true;
    return false;
}

// Most records need neither escaping nor cutting: they are appended as they
// are, and only the others take the byte-by-byte walk.
void buildPayload(std::string& text, Level level, std::string_view category, std::string_view message,
                  const char* file, int line, const Options& options)
{
    text.clear();
    text += '[';
    text += category;
    text += "] ";
    if (t_task != 0) {
        // Room enough for the 20 digits of the largest 64-bit number.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, t_task).ptr;
        text += "[task=";
        text.append(digits, end);
        text += "] ";
    }
    if (message.size() <= kMessageLimit && !needsEscape(message))
        text += message;
    else
        text += detail::boundedLine(message, kMessageLimit);
    std::string source;
    if ((level == Level::error || level == Level::fatal) && file) {
        source = fs::path(file).filename().string();
        text += " [" + source + ":" + std::to_string(line) + "]";
    }
    // A file limit of 256 gives 128 bytes, a large one gives kMessageLimit. The subtraction can't
    // wrap, since openSession() ensures at least 256.
    const std::size_t limit = std::min<std::uint64_t>(options.maxFileBytes - 128, kMessageLimit);
    // The tags count too: "[app] " before a message of 16384 bytes makes 16390, so the record is
    // cut once more, from the end, where the source stands. Escapes already made stay as they are,
    // because a backslash isn't escaped.
    if (text.size() > limit || needsEscape(category) || needsEscape(source))
        text = detail::boundedLine(text, limit);
}

// Length of the UTF-8 sequence at `i`. A stray or incomplete byte counts as 1, so the caller
// always moves forward.
std::size_t unitLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    if (n == 1 || i + n > text.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (c < 0x80 || c > 0xBF)
            return 1;
    }
    return n;
}

} // namespace

namespace detail {

std::string boundedLine(std::string_view text, std::size_t limit)
{
    static constexpr char kMarker[] = " [truncated]";
    constexpr std::size_t kMarkerSize = sizeof kMarker - 1;
    std::string out;
    out.reserve(std::min(text.size(), limit));
    // Longest length so far, at a character boundary, that leaves room for the marker. With a
    // limit of 20 and 30 plain letters, `safe` stops at 8; the 21st letter doesn't fit, and 8
    // letters plus the 12 bytes of the marker make 20. Below a limit of 12 it stays 0, and a text
    // that is too long comes back empty.
    std::size_t safe = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = unitLength(text, i);
        const char c = text[i];
        const char* escape = c == '\0' ? "\\0" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        // Measured after escaping: ten line feeds take 20 bytes.
        const std::size_t width = escape ? 2 : n;
        if (out.size() + width > limit) {
            out.resize(safe);
            if (limit >= kMarkerSize)
                out += kMarker;
            return out;
        }
        if (escape)
            out += escape;
        else
            out.append(text.substr(i, n));
        if (out.size() + kMarkerSize <= limit)
            safe = out.size();
        i += n;
    }
    return out;
}

void formatFailed()
{
    emergency("Unable to format a log record.");
}

} // namespace detail

bool initialize(const Options& options, std::string& error)
{
    State& s = state();
    std::scoped_lock lock(s.lifecycleMutex, s.recordMutex);
    error.clear();
    // A running session stays as it is; the new options are ignored.
    if (!s.stopped)
        return true;
    // Comes first so that a failure below can already be reported.
    initializeEmergencyOutput();
    try {
        openSession(s, options);
        return true;
    } catch (const std::exception& e) {
        error = *e.what() ? e.what() : "Unable to initialize logging.";
    } catch (...) {
        error = "Unable to initialize logging.";
    }
    abandonSession(s);
    emergency(error);
    return false;
}

void shutdown()
{
    State& s = state();
    std::lock_guard life(s.lifecycleMutex);
    std::unique_lock lock(s.recordMutex);
    if (s.stopped)
        return;
    // Set under the mutex, so the flush thread can't miss it between its check and its wait.
    s.stopped = true;
    // flushLoop() needs recordMutex to wake up, so joining with it held would deadlock.
    // lifecycleMutex stays held and keeps initialize() out meanwhile.
    lock.unlock();
    s.wake.notify_all();
    if (s.flushThread.joinable())
        s.flushThread.join();
    lock.lock();
    try {
        flushLoggers(s);
    } catch (...) {
        emergency("Final log flush failed.");
    }
    s.mainLogger = s.networkLogger = nullptr;
    s.loggers.clear();
    // Released before the last upkeep pass, which may then trim this session's files as well. The
    // options and the id stay, so directory() and sessionId() still answer after shutdown.
    s.sessionLock.reset();
    detail::maintain(s.options);
}

void flush()
{
    State& s = state();
    std::lock_guard lock(s.recordMutex);
    try {
        flushLoggers(s);
    } catch (...) {
        emergency("Unable to flush logs.");
    }
}

void setLevel(Level level)
{
    detail::minimumLevel.store(static_cast<std::int32_t>(sanitized(level)));
}

Level level()
{
    return static_cast<Level>(detail::minimumLevel.load());
}

const char* levelName(Level level)
{
    static constexpr const char* kNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};
    return kNames[static_cast<int>(sanitized(level))];
}

// Compares exactly: "warning" gives Level::warning, while "warn" or "Warning" gives the fallback.
Level parseLevel(const std::string& text, Level fallback)
{
    for (int i = 0; i <= 5; ++i)
        if (text == levelName(static_cast<Level>(i)))
            return static_cast<Level>(i);
    return fallback;
}

fs::path directory()
{
    State& s = state();
    std::lock_guard lock(s.recordMutex);
    return s.options.directory;
}

std::string sessionId()
{
    State& s = state();
    std::lock_guard lock(s.recordMutex);
    return s.sessionId;
}

void write(Level level, const char* category, const std::string& message, const char* file, int line)
{
    detail::writeView(level, category, message, file, line);
}

namespace detail {

void writeView(Level level, const char* category, std::string_view message, const char* file, int line)
{
    if (!enabled(level))
        return;
    State& s = state();
    std::lock_guard lock(s.recordMutex);
    try {
        std::string_view name = category ? std::string_view(category) : std::string_view("app");
        name = name.substr(0, kCategoryLimit);
        // Without a session the bare message goes to the emergency descriptor, with no tags or
        // escaping.
        if (s.stopped) {
            if (s_emergencyFd != -1) {
                std::string bare(message.substr(0, kMessageLimit));
                bare += '\n';
                [[maybe_unused]] auto n = ::write(s_emergencyFd, bare.data(), bare.size());
            }
            return;
        }
        // Reused per thread: a logged line then costs no allocation.
        thread_local std::string text;
        buildPayload(text, level, name, message, file, line, s.options);
        // Only this exact category goes to the network file; "network" alone lands in the main
        // one.
        spdlog::logger* logger = name == "network.raw" ? s.networkLogger : s.mainLogger;
        // The cast relies on Level and spdlog numbering their levels in the same order.
        logger->log(static_cast<spdlog::level::level_enum>(level), spdlog::string_view_t(text.data(), text.size()));
    } catch (...) {
        emergency("Unable to write a log record.");
    }
}

} // namespace detail

// Must stay free of locks and normal records, since callers may hold recordMutex. A failed write
// is ignored, as there is nowhere left to report it.
void emergency(const std::string& text)
{
    if (s_emergencyFd == -1)
        return;
    [[maybe_unused]] auto n = ::write(s_emergencyFd, text.data(), std::min(text.size(), kMessageLimit));
    n = ::write(s_emergencyFd, "\n", 1);
}

bool snapshot(const fs::path& destination, std::string& error)
{
    State& s = state();
    std::lock_guard lock(s.recordMutex);
    error.clear();
    try {
        if (s.stopped) {
            error = "Logging is unavailable.";
            return false;
        }
        // Brings buffered records into the files before they are copied. recordMutex stays held
        // during the copy, so this process can't rotate a file meanwhile, and threads that log
        // have to wait.
        flushLoggers(s);
        return detail::copySnapshot(s.options, s.sessionId, destination, error);
    } catch (const std::exception& e) {
        error = *e.what() ? e.what() : "Unable to collect diagnostic logs.";
    } catch (...) {
        error = "Unable to collect diagnostic logs.";
    }
    return false;
}

// Ids start at 1, as 0 means no task. Contexts may nest: each one puts the previous id back, so it
// must be destroyed on the thread that created it, in reverse order.
TaskContext::TaskContext() : m_previous(t_task), m_id(s_nextTask.fetch_add(1) + 1)
{
    t_task = m_id;
}

TaskContext::~TaskContext()
{
    t_task = m_previous;
}

} // namespace tes::log
