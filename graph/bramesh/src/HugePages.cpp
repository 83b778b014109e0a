#include "bramesh/HugePages.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace bramesh {

void touchPages(void* data, std::size_t bytes)
{
    constexpr std::size_t kPage = 4096;
    if (data == nullptr || bytes < (std::size_t(8) << 20))
        return;
    // Volatile: the writes are all this is for, and the caller's own writes
    // come later from another thread.
    volatile unsigned char* const p = static_cast<unsigned char*>(data);
    const std::size_t pages = (bytes + kPage - 1) / kPage;
    // A large page's worth at a time: one task faults in one large page.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pages, 512), [p](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i)
            p[i * kPage] = 0;
    });
}

} // namespace bramesh
