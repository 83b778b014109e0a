/*
 * Builds zip archives in memory, field by field, so that a test can make headers, names and sizes
 * disagree with the data they describe. Each entry is written to the archive while its directory
 * record collects in a second buffer, which is appended after the last entry. Repeatable layer
 * data, whole-file reads and writes and a blocking process runner complete the fixtures.
 */
#include "ZipFixtures.h"

#include <QFile>
#include <QProcess>

#include <zlib.h>

namespace ziptest {

namespace {
// Low byte first, as zip requires: 0x031E becomes 1E 03. Bits above the sixteenth are dropped.
void put16(QByteArray& b, quint32 v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
} // namespace

QByteArray rawDeflate(const QByteArray& data)
{
    z_stream s {};
    // Negative window bits give a bare deflate stream without the zlib header and trailer, which
    // is what zip method 8 holds.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete the stream; the surplus is cut
    // off afterwards.
    QByteArray out(int(deflateBound(&s, uLong(data.size()))), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

Built build(const QList<Entry>& entries)
{
    Built built;
    QByteArray& zip = built.bytes;
    QByteArray directory;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The tail counts towards the compressed size but not towards the CRC or the declared
        // size, which come from e.data.
        const QByteArray payload = (e.method == 8 ? rawDeflate(e.data) : e.data) + e.payloadTail;
        const quint32 declared = quint32(e.data.size() + e.declaredSizeChange);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        const QByteArray localName = e.localName.isEmpty() ? e.name : e.localName;
        const bool descriptor = e.descriptor != Descriptor::None;
        const quint16 flags = quint16(e.flags | (descriptor ? 0x0008 : 0));
        const quint32 offset = quint32(zip.size());
        zip.append("PK\x03\x04", 4);
        put16(zip, 20);
        put16(zip, flags);
        put16(zip, e.method);
        put16(zip, 0);
        put16(zip, 0x21);
        // With a descriptor, flag bit 3 is set and these three fields stay zero; the real values
        // follow the payload. The directory record carries them either way.
        put32(zip, descriptor ? 0 : crc);
        put32(zip, descriptor ? 0 : quint32(payload.size()));
        put32(zip, descriptor ? 0 : declared);
        put16(zip, quint32(localName.size()));
        put16(zip, 0);
        zip.append(localName);
        if (i == 0) {
            // For a first entry named layer.tzl this is 39: 30 fixed header bytes plus 9 for the
            // name.
            built.firstDataOffset = zip.size();
            built.firstCompressedSize = payload.size();
        }
        zip.append(payload);
        if (e.descriptor == Descriptor::Signed)
            zip.append("PK\x07\x08", 4);
        if (descriptor) {
            put32(zip, crc);
            put32(zip, quint32(payload.size()));
            put32(zip, declared);
        }
        directory.append("PK\x01\x02", 4);
        put16(directory, 0x031E);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, e.method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, quint32(payload.size()));
        put32(directory, declared);
        put16(directory, quint32(e.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(e.name);
    }
    // Must be taken before the directory is appended, since the end record points to where it
    // starts.
    const quint32 dirOffset = quint32(zip.size());
    zip.append(directory);
    zip.append("PK\x05\x06", 4);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint32(entries.size()));
    put16(zip, quint32(entries.size()));
    put32(zip, quint32(directory.size()));
    put32(zip, dirOffset);
    put16(zip, 0);
    return built;
}

// The same size and seed give the same bytes. Runs of 1 to 97 equal bytes, valued 0 to 15, keep
// the data compressible, and the byte after each run varies it. The last round may overshoot, so
// the result is trimmed to size.
QByteArray layerBytes(int size, unsigned seed)
{
    QByteArray out;
    out.reserve(size);
    unsigned state = seed * 2654435761u + 1;
    while (out.size() < size) {
        state = state * 1664525u + 1013904223u;
        const int run = int((state >> 24) % 97) + 1;
        out.append(QByteArray(run, char((state >> 8) & 0x0F)));
        out.append(char(state >> 16));
    }
    out.resize(size);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns -1 if the program fails to start, outlasts two minutes or crashes; in the first two
// cases out is left untouched. Otherwise out receives standard output and error together.
int run(const QString& program, const QStringList& args, const QString& folder, QByteArray* out)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace ziptest
