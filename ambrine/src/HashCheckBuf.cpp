/*
 * Collects raw bytes in memory, hands them back in the order they were dumped, and guards the
 * stored form with an MD5 digest. Loads must mirror the dumps in order and size, since no types or
 * lengths are recorded.
 */
#include "HashCheckBuf.h"

#include "common/FStream.h"

#include <QCryptographicHash>

#include <cstring>
#include <stdexcept>

namespace Ambrine {

namespace {
QByteArray md5(const char* data, size_t size)
{
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(data, static_cast<int>(size));
    return h.result();
}
} // namespace

void HashCheckBuf::clear()
{
    m_data.clear();
    m_cursor = 0;
}

void HashCheckBuf::dump(const void* src, size_t count)
{
    const char* p = static_cast<const char*>(src);
    m_data.insert(m_data.end(), p, p + count);
}

void HashCheckBuf::load(void* dst, size_t count)
{
    // Compares by subtraction so that no sum can overflow. With 100 bytes and the cursor at 90, a
    // load of 20 throws because 90 exceeds 80.
    if (count > m_data.size() || m_cursor > m_data.size() - count)
        throw std::runtime_error("load buffer out of range.");
    if (count)
        std::memcpy(dst, m_data.data() + m_cursor, count);
    m_cursor += count;
}

void HashCheckBuf::writeToFile(const QString& path) const
{
    FStream fs(Variant::Engine);
    fs.exceptions(std::ios::badbit | std::ios::failbit);
    fs.open(path, 2);
    // An empty buffer leaves the file without a digest, which readFromFile accepts as empty.
    if (m_data.empty())
        return;
    const QByteArray digest = md5(m_data.data(), m_data.size());
    fs.write(digest.constData(), digest.size());
    fs.write(m_data.data(), static_cast<std::streamsize>(m_data.size()));
    fs.flush();
}

void HashCheckBuf::readFromFile(const QString& path)
{
    FStream fs(Variant::Engine);
    fs.exceptions(std::ios::badbit | std::ios::failbit);
    fs.open(path, 1);
    fs.seekg(0, std::ios::end);
    const std::streamoff size = fs.tellg();
    fs.seekg(0, std::ios::beg);
    if (size <= 16) {
        m_data.clear();
        m_cursor = 0;
        return;
    }
    m_data.resize(static_cast<size_t>(size));
    fs.read(m_data.data(), size);
    const QByteArray digest = md5(m_data.data() + 16, m_data.size() - 16);
    if (std::memcmp(digest.constData(), m_data.data(), 16) != 0)
        throw std::runtime_error("md5 check error. " + path.toLocal8Bit().toStdString());
    // The digest stays in front of the content, so reading starts behind it and size() includes
    // its 16 bytes.
    m_cursor = 16;
}

} // namespace Ambrine
