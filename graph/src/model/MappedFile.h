#pragma once
// Internal: a whole file as read-only bytes, memory-mapped so large meshes
// are parsed in place instead of being copied first.

#include <string_view>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph::model {

class MappedFile
{
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat st{};
        // Regular files only: mapping a device or fifo makes no sense.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            m_size = static_cast<std::size_t>(st.st_size);
            m_ok = true;
            if (m_size > 0) {
                void* p = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
                if (p == MAP_FAILED) {
                    m_ok = false;
                    m_size = 0;
                } else {
                    m_data = static_cast<const char*>(p);
                }
            }
        }
        ::close(fd);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile()
    {
        if (m_data) {
            ::munmap(const_cast<char*>(m_data), m_size);
        }
    }
    bool isOpen() const { return m_ok; }
    std::string_view bytes() const { return m_data ? std::string_view(m_data, m_size) : std::string_view(); }

private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_ok = false;
};

} // namespace graph::model
