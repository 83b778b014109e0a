#pragma once

#include <cstdio>
#include <string>

namespace hlv::detail {

// Output file written under a unique temporary name beside the target and
// renamed over it only when every write and the close succeeded, so a
// failed write never leaves a partial file nor touches an existing one.
class SafeFile {
public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile();

    bool open(const std::string& target);
    std::FILE* file() const { return m_file; }
    bool write(const void* data, std::size_t size);
    bool print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Flushes, closes and renames; false when anything failed on the way.
    bool commit();

private:
    void discard();

    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
    bool m_failed = false;
};

} // namespace hlv::detail
