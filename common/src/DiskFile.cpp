/*
 * Implements the virtual file interface on top of QFile, one instance per path. The base class
 * owns the stream buffer that is built on the file, and open() must succeed before the other calls
 * have data to work on. Failing to open throws, while the other calls report failure by their
 * return value.
 */
#include "common/DiskFile.h"

#include "common/BraStreamBuf.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace Ambrine {

VirtualFile::VirtualFile()
    : m_buf(new BraStreamBuf(this))
{
}

VirtualFile::~VirtualFile()
{
    delete m_buf;
}

DiskFile::DiskFile(const QString& path, Variant variant)
    : m_file(path)
    , m_variant(variant)
{
}

DiskFile::~DiskFile()
{
    m_file.close();
}

bool DiskFile::open(int mode)
{
    QIODevice::OpenMode flags;
    if (mode == OPEN_READ)
        flags = QIODevice::ReadOnly;
    else if (mode == OPEN_WRITE)
        flags = QIODevice::WriteOnly | QIODevice::Truncate;
    else
        flags = QIODevice::WriteOnly | QIODevice::Append;
    if (m_file.open(flags))
        return true;

    // The variants differ in what they report: the engine prints the reason and throws the file
    // name, the program throws only the reason.
    const QString reason = m_file.errorString();
    if (m_variant == Variant::Engine) {
        std::printf("error string: %s\n", reason.toUtf8().constData());
        std::fflush(stdout);
        throw std::runtime_error("open file error: " + m_file.fileName().toLocal8Bit().toStdString());
    }
    throw std::runtime_error(reason.toLocal8Bit().toStdString());
}

void DiskFile::close()
{
    m_file.close();
}

bool DiskFile::flush()
{
    return m_file.flush();
}

// Passes on QFile's result, so an error gives -1, and fewer bytes than asked for may arrive.
int DiskFile::read(char* data, int length)
{
    return static_cast<int>(m_file.read(data, length));
}

int DiskFile::write(const char* data, int length)
{
    return static_cast<int>(m_file.write(data, length));
}

int DiskFile::seek(std::int64_t offset, int dir)
{
    // All three origins are turned into an absolute position first: with 100 bytes, an offset of
    // -10 from the end gives 90. A negative target or unknown origin returns -1 without moving;
    // success returns 0, as with fseek.
    qint64 target = 0;
    switch (dir) {
    case SEEK_FROM_BEGIN: target = offset; break;
    case SEEK_FROM_CURRENT: target = m_file.pos() + offset; break;
    case SEEK_FROM_END: target = m_file.size() + offset; break;
    default: return -1;
    }
    if (target < 0)
        return -1;
    return m_file.seek(target) ? 0 : -1;
}

std::int64_t DiskFile::tell()
{
    return m_file.pos();
}

} // namespace Ambrine
