#pragma once

#include <fmt/core.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

// The process-wide log runtime: one session per run with a rotating main log
// ("tessaro_<session>.log") and network log ("network_<session>.log", category
// "network.raw" only). Every function may be called from any thread and none
// throws: failures end in one line on the emergency output (a duplicate of
// the real standard error taken at the first initialize).
namespace tes::log {

enum class Level : std::int32_t { trace = 0, debug = 1, info = 2, warning = 3, error = 4, fatal = 5 };

struct Options {
    std::filesystem::path directory;           // required; made absolute
    std::uint64_t maxFileBytes = 20971520;     // at least 256; at most half of maxTotalBytes
    std::uint64_t maxFiles = 30;               // at least 2
    std::uint64_t maxTotalBytes = 314572800;   // at least 512
    std::uint32_t retentionDays = 7;           // 1 to 3650
    Level level = Level::info;                 // above fatal means info
};

// Opens the session. True when a session is open afterwards (also when one
// already was); false with `error` set otherwise, and logging goes on to the
// emergency output only.
bool initialize(const Options& options, std::string& error);
// Closes the session and runs the folder upkeep; nothing when none is open.
void shutdown();
void flush();

void setLevel(Level level);
Level level();
const char* levelName(Level level);
// Exact, case-sensitive level names; anything else gives `fallback`.
Level parseLevel(const std::string& text, Level fallback);

// The open (or last) session's absolute log directory and id; empty before the first.
std::filesystem::path directory();
std::string sessionId();

// One record. `category` may be null ("app"); `file` and `line` mark error
// and fatal records. Below the minimum level it costs one atomic load.
void write(Level level, const char* category, const std::string& message, const char* file, int line);
void emergency(const std::string& text);

// Copies the session's log files and those of ended sessions into
// `destination` (not the log directory), within the retention and size limits.
bool snapshot(const std::filesystem::path& destination, std::string& error);

namespace detail {
extern std::atomic<std::int32_t> minimumLevel;
inline bool enabled(Level level)
{
    return static_cast<std::int32_t>(level) >= minimumLevel.load(std::memory_order_relaxed);
}
void formatFailed();
void writeView(Level level, const char* category, std::string_view message, const char* file, int line);
} // namespace detail

// Formats with {} placeholders, checked against the arguments at build time.
template <typename... Args>
void formatted(Level level, const char* category, const char* file, int line,
               fmt::format_string<Args...> format, Args&&... args)
{
    if (!detail::enabled(level))
        return;
    // Short records are formatted on the stack; longer ones take one allocation.
    char buffer[512];
    try {
        const auto arguments = fmt::make_format_args(args...);
        const auto result = fmt::vformat_to_n(buffer, sizeof buffer, format, arguments);
        if (result.size <= sizeof buffer) {
            detail::writeView(level, category, std::string_view(buffer, result.size), file, line);
            return;
        }
        const std::string text = fmt::vformat(format, arguments);
        detail::writeView(level, category, text, file, line);
    } catch (...) {
        detail::formatFailed();
    }
}

// Scoped task number of the calling thread: lines written inside carry
// "[task=N] ". Ids start at 1 and are never reused; contexts nest.
class TaskContext {
public:
    TaskContext();
    ~TaskContext();
    TaskContext(const TaskContext&) = delete;
    TaskContext& operator=(const TaskContext&) = delete;
    std::uint64_t id() const { return m_id; }

private:
    std::uint64_t m_previous;
    std::uint64_t m_id;
};

} // namespace tes::log

// TES_LOG(info, "app", "Loaded {} models", count)
#define TES_LOG(level, category, ...) \
    ::tes::log::formatted(::tes::log::Level::level, category, __FILE__, __LINE__, __VA_ARGS__)
