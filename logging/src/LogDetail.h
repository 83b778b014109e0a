#pragma once

#include "logging/Log.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tes::log::detail {

// Advisory exclusive lock (flock) on a file, taken without waiting. The lock
// belongs to the open file description, so a second FileLock on the same path
// fails even in the process that holds the first: the upkeep relies on it to
// leave the running session's files alone.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return m_fd != -1; }

private:
    int m_fd = -1;
};

struct Entry {
    std::filesystem::path path;
    std::string session;
    std::filesystem::file_time_type lastWriteTime;
    std::uint64_t size = 0;
};

std::string fileSession(const std::filesystem::path& file);
// Log files of the directory, oldest first (ties by path). Throws on a
// directory that cannot be read.
std::vector<Entry> entries(const std::filesystem::path& directory);
// One upkeep pass: retention, file count and total size, sparing running
// sessions. Never throws.
void maintain(const Options& options);
bool copySnapshot(const Options& options, const std::string& sessionId,
                  const std::filesystem::path& destination, std::string& error);

// Escapes NUL, LF and CR and bounds the text to `limit` bytes, never
// splitting a UTF-8 sequence; a cut text ends with " [truncated]".
std::string boundedLine(std::string_view text, std::size_t limit);

} // namespace tes::log::detail
