#pragma once

// A growable byte buffer with a read cursor, stored in a file as the MD5
// digest of its content followed by the content, so a damaged or truncated
// file is detected before its bytes are used.

#include <QString>

#include <cstdint>
#include <vector>

namespace Ambrine {

class HashCheckBuf {
public:
    void clear();
    void dump(const void* src, size_t count);
    // Throws "load buffer out of range." when fewer bytes remain.
    void load(void* dst, size_t count);
    void writeToFile(const QString& path) const;
    // Throws "md5 check error. <path>" on a digest mismatch. A file of at
    // most 16 bytes reads as an empty buffer.
    void readFromFile(const QString& path);

    size_t size() const { return m_data.size(); }

private:
    std::vector<char> m_data;
    uint64_t m_cursor = 0;
};

} // namespace Ambrine
