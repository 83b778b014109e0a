#include "common/FStream.h"

#include "common/BraStreamBuf.h"
#include "common/DiskFile.h"

namespace Ambrine {

FStream::FStream(Variant variant)
    : m_variant(variant)
{
}

FStream::~FStream()
{
    // Point the stream back at its own (closed) buffer before the file and
    // its buffer go away.
    std::basic_ios<char>::rdbuf(std::fstream::rdbuf());
    m_file.reset();
}

void FStream::open(const QString& path, int mode)
{
    int fileMode = mode;
    if (m_variant == Variant::Program)
        fileMode = mode == 0 ? IVirtualFile::OPEN_READ : IVirtualFile::OPEN_WRITE;

    // Detach from the old buffer first: a failed open must not leave the
    // stream pointing into a deleted file.
    std::basic_ios<char>::rdbuf(std::fstream::rdbuf());
    m_file.reset();
    auto file = std::make_unique<DiskFile>(path, m_variant);
    file->open(fileMode);
    m_file = std::move(file);
    std::basic_ios<char>::rdbuf(m_file->rdbuf());
    clear();
}

} // namespace Ambrine
