/*
 * Copies a layer archive to a private place and accepts the copy only if its end record,
 * directory, local headers and every entry's data and CRC agree with each other. prepareCopy
 * drives it: it snapshots the source's status, copies, hands the copy to validate, and compares
 * the source with the snapshot before and after each of these steps, so a source that moved gives
 * Pending instead of a verdict. validate reads the directory twice, with findDirectory and with
 * minizip, and passes each entry through entryLayout and then validateData. The order matters,
 * because entryLayout may correct the sizes that validateData relies on. One abort callback and
 * one time budget run through the copy and the check.
 */
#include "print/LayerArchive.h"

#include "logging/PrivateTempDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <libdeflate.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace LayerArchive {

namespace {

// One allowance for waiting, copying and checking together, since prepareCopy starts the clock and
// passes it on. It is tested between steps, so a single read or one-call inflate can run past it.
constexpr qint64 kBudgetMs = 60000;
// Also sets how often the copy and the streamed check look at the abort callback and the clock:
// once per chunk.
constexpr qint64 kChunk = 65536;
// Archives up to this size are checked from the bytes copied, larger ones
// from the copy on disk.
constexpr qint64 kCheckInMemory = 16 * 1024 * 1024;
// The fixed part of the end record. A comment of up to 65535 bytes may follow it, the most its
// 16-bit length can state, which gives kMaxTail.
constexpr qint64 kEndRecord = 22;
constexpr qint64 kMaxTail = kEndRecord + 65535;
constexpr qint64 kLocator = 20;
constexpr qint64 kZip64End = 56;
constexpr qint64 kDirHeader = 46;
constexpr qint64 kLocalHeader = 30;
// A header field filled with ones does not hold a value: it says that the real one is in the ZIP64
// data.
constexpr quint64 kMask32 = 0xFFFFFFFFull;
constexpr quint64 kMask16 = 0xFFFFull;
// Entries up to this size are inflated in one call and checked in one pass
// over buffers the checking thread keeps; larger ones stream through 64 KiB
// buffers. Zlib's inflate spent most of a streamed send's processor time
// copying the layers' long runs byte by byte.
constexpr quint64 kWholeEntry = 16 * 1024 * 1024;
// What a thread keeps of its buffers between entries.
constexpr std::size_t kKeptBuffer = 4 * 1024 * 1024;

const char* const kEndMissing = "ZIP end of directory is missing or truncated";
const char* const kDataInvalid = "ZIP entry size, compressed stream or CRC is invalid";
const char* const kTimedOut = "ZIP verification timed out";

Result invalid(const QString& message) { return {Invalid, message}; }
Result aborted() { return {Aborted, {}}; }
// An empty callback counts as "not aborted", so callers may pass none.
bool polled(const AbortFn& abort) { return abort && abort(); }

// Little-endian, as ZIP stores numbers: bytes 34 12 give 0x1234. The quint8 casts keep bytes above
// 0x7F from being sign-extended. There is no bounds check here or in u32 and u64, so the caller
// must have checked the length first.
quint16 u16(const QByteArray& b, qint64 at)
{
    return quint16(quint8(b[int(at)]) | quint8(b[int(at + 1)]) << 8);
}
quint32 u32(const QByteArray& b, qint64 at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; }
quint64 u64(const QByteArray& b, qint64 at) { return quint64(u32(b, at)) | quint64(u32(b, at + 4)) << 32; }
// Checks the upper bound itself, so it may be asked about a buffer that came back short or empty;
// `at` must not be negative.
bool hasSignature(const QByteArray& b, qint64 at, char c, char d)
{
    return b.size() >= at + 4 && b[int(at)] == 'P' && b[int(at + 1)] == 'K' && b[int(at + 2)] == c &&
           b[int(at + 3)] == d;
}

// Failure shows only as a result shorter than asked for, so callers compare the size before they
// read fields from it.
QByteArray readAt(QIODevice& file, qint64 pos, qint64 length)
{
    if (pos < 0 || length < 0 || !file.seek(pos))
        return {};
    return file.read(length);
}

struct Snapshot {
    qint64 size = 0;
    struct stat status {};
};

// The change time is compared as well as the modification time, because a program can set the
// latter back after writing but doing so moves the former.
bool sameStatus(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Replaced, appended, truncated or touched files all count as changed. The
// path is stat'ed as the file system names it (no Unicode normalisation), so
// slice folders with non-ASCII names compare like any other.
bool unchanged(QFile& source, const QString& path, const Snapshot& snap)
{
    // The open file and the name both still stand as first seen: same file,
    // size and times, to the nanosecond.
    struct stat handle {};
    // The handle keeps showing the old file after another has been renamed over the path, so the
    // name needs a stat of its own.
    struct stat named {};
    if (::fstat(source.handle(), &handle) != 0)
        return false;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return sameStatus(handle, snap.status) && sameStatus(named, snap.status);
}

// Raw deflate stream, ended on every exit once initialised.
struct Inflater {
    // Zeroed, which zlib takes as "use the default allocators" and "no input yet". The negative
    // window size in init selects raw deflate, as ZIP entries carry no zlib header.
    z_stream stream {};
    bool initialised = false;
    bool init()
    {
        initialised = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
        return initialised;
    }
    ~Inflater()
    {
        if (initialised)
            inflateEnd(&stream);
    }
};

// Releases minizip's state on every return from validate. The device stays open, since closeZip
// does nothing to it.
struct ZipCloser {
    unzFile zip = nullptr;
    ~ZipCloser()
    {
        if (zip)
            unzClose(zip);
    }
};

// A read failure of the device (a buffer in memory has none).
bool deviceFailed(const QIODevice& device)
{
    // A QBuffer gives a null cast here and therefore counts as not failed.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && file->error() != QFileDevice::NoError;
}

// The zip reader works on the device that is already open for validation.
voidpf ZCALLBACK openZip(voidpf opaque, const void*, int mode)
{
    // The device arrives as io.opaque and goes back as the stream, so the other callbacks get the
    // same pointer. Modes that write or create are refused.
    auto* file = static_cast<QIODevice*>(opaque);
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || (mode & ZLIB_FILEFUNC_MODE_CREATE))
        return nullptr;
    return file->seek(0) ? file : nullptr;
}
// The return type cannot carry a negative count, so a failed read becomes 0 bytes and errorZip
// tells it from the end of the data.
uLong ZCALLBACK readZip(voidpf, voidpf stream, void* buf, uLong size)
{
    const qint64 n = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}
uLong ZCALLBACK writeZip(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK tellZip(voidpf, voidpf stream) { return ZPOS64_T(static_cast<QIODevice*>(stream)->pos()); }
long ZCALLBACK seekZip(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<QIODevice*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = file->pos(); break;
    case ZLIB_FILEFUNC_SEEK_END: base = file->size(); break;
    default: return -1;
    }
    // Tested by subtraction before the signed addition below, which could otherwise overflow.
    if (base < 0 || offset > ZPOS64_T(std::numeric_limits<qint64>::max() - base))
        return -1;
    return file->seek(base + qint64(offset)) ? 0 : -1;
}
// Reports success and leaves the device alone: it belongs to validate's caller, and entries are
// read from it directly.
int ZCALLBACK closeZip(voidpf, voidpf) { return 0; }
int ZCALLBACK errorZip(voidpf, voidpf stream)
{
    return deviceFailed(*static_cast<QIODevice*>(stream)) ? 1 : 0;
}

// Fills masked header values from the first ZIP64 extra block. Null
// pointers are values the header does not carry.
bool resolveZip64(const QByteArray& extra, quint64* uncompressed, quint64* compressed, quint64* localOffset,
                  quint64* disk)
{
    // Only masked fields have a place in the ZIP64 block, so which ones are masked must be noted
    // before any is overwritten.
    const bool maskU = uncompressed && *uncompressed == kMask32;
    const bool maskC = compressed && *compressed == kMask32;
    const bool maskO = localOffset && *localOffset == kMask32;
    const bool maskD = disk && *disk == kMask16;
    if (!maskU && !maskC && !maskO && !maskD)
        return true;
    // A masked value without a block to resolve it is an error, here and at the end of the
    // function; the mask is not accepted as a real size.
    if (extra.size() < 4)
        return false;
    qint64 pos = 0;
    while (pos + 4 <= extra.size()) {
        const quint16 id = u16(extra, pos);
        const qint64 length = u16(extra, pos + 2);
        if (pos + 4 + length > extra.size())
            return false;
        if (id == 1) {
            qint64 at = pos + 4;
            const qint64 end = pos + 4 + length;
            // Reads the next value and moves on, refusing to go past the end of this block even if
            // the extra field continues.
            auto take = [&](quint64* value, int bytes) {
                if (at + bytes > end)
                    return false;
                *value = bytes == 8 ? u64(extra, at) : u32(extra, at);
                at += bytes;
                return true;
            };
            // The order is fixed by the format and unmasked fields take no room. With uncompressed
            // size and local offset masked and a compressed size of 500, bytes 0 to 7 of the block
            // are the uncompressed size and 8 to 15 the offset. Reordering these terms would mix
            // up the values.
            return (!maskU || take(uncompressed, 8)) && (!maskC || take(compressed, 8)) &&
                   (!maskO || take(localOffset, 8)) && (!maskD || take(disk, 4));
        }
        pos += 4 + length;
    }
    return false;
}

struct Directory {
    quint64 count = 0;
    quint64 size = 0;
    quint64 offset = 0;
    // Compares by subtraction because offset + size could wrap with values from a damaged file.
    // Offset 1000 and size 200 end at 1200.
    bool endsAt(quint64 position) const { return offset <= position && size == position - offset; }
};

// Finds the directory through the end record, or through the ZIP64 record if there is a locator,
// and gives nothing on any inconsistency. The directory must touch the record that follows it, so
// neither gaps nor a shifted archive pass.
std::optional<Directory> findDirectory(QIODevice& file)
{
    const qint64 fileSize = file.size();
    if (fileSize < kEndRecord)
        return std::nullopt;
    // The end record cannot start earlier than this, so at most about 64 KiB is read even from a
    // large archive.
    const qint64 tailStart = std::max<qint64>(0, fileSize - kMaxTail);
    const QByteArray tail = readAt(file, tailStart, fileSize - tailStart);
    if (tail.size() != fileSize - tailStart)
        return std::nullopt;
    qint64 found = -1;
    for (qint64 i = tail.size() - kEndRecord; i >= 0; --i) {
        if (!hasSignature(tail, i, 5, 6))
            continue;
        // The signature may also occur by chance inside the comment, so the stated comment length
        // must lead exactly to the end of the file. In a 1000-byte file without a comment the
        // match is at 978: 978 + 22 + 0 = 1000. Bytes appended after the record make the search
        // fail.
        if (tailStart + i + kEndRecord + u16(tail, i + 20) == fileSize) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return std::nullopt;
    // Only archives on a single disk: both disk numbers are 0, and the entries on this disk are
    // all the entries.
    if (u16(tail, found + 4) != 0 || u16(tail, found + 6) != 0 || u16(tail, found + 8) != u16(tail, found + 10))
        return std::nullopt;
    Directory dir {u16(tail, found + 10), u32(tail, found + 12), u32(tail, found + 16)};
    const quint64 endPos = quint64(tailStart + found);

    // A ZIP64 locator, if there is one, sits directly before the end record. Without its signature
    // the 32-bit values are used further down.
    if (endPos >= quint64(kLocator) && file.seek(qint64(endPos) - kLocator)) {
        const QByteArray locator = file.read(kLocator);
        if (locator.size() < kLocator)
            return std::nullopt;
        if (hasSignature(locator, 0, 6, 7)) {
            const quint64 locatorPos = endPos - kLocator;
            const quint64 recordPos = u64(locator, 8);
            if (u32(locator, 4) != 0 || u32(locator, 16) != 1)
                return std::nullopt;
            // The first test keeps the subtraction in the second from wrapping; together they
            // ensure that the whole ZIP64 record lies before the locator.
            if (locatorPos < quint64(kZip64End) || recordPos > locatorPos - kZip64End)
                return std::nullopt;
            const QByteArray record = readAt(file, qint64(recordPos), kZip64End);
            if (record.size() != kZip64End || !hasSignature(record, 0, 6, 6))
                return std::nullopt;
            // The record's size field leaves out its own first 12 bytes. A plain 56-byte record at
            // 1000 with the locator at 1056 must state 44. The entry counts for this disk and in
            // total must agree, as in the short record.
            if (u64(record, 4) != locatorPos - recordPos - 12 || u32(record, 16) != 0 || u32(record, 20) != 0 ||
                u64(record, 24) != u64(record, 32))
                return std::nullopt;
            dir = {u64(record, 32), u64(record, 40), u64(record, 48)};
            if (!dir.endsAt(recordPos))
                return std::nullopt;
            return dir;
        }
    }
    // Without a ZIP64 record nothing can resolve a masked value.
    if (dir.count == kMask16 || dir.size == kMask32 || dir.offset == kMask32)
        return std::nullopt;
    if (!dir.endsAt(endPos))
        return std::nullopt;
    return dir;
}

// Checks one entry's directory header against its local header (and data
// descriptor); gives the offset of its data.
std::optional<quint64> entryLayout(QIODevice& file, quint64 entryPos, quint64 dirOffset, unz_file_info64& info,
                                   const QByteArray& name)
{
    // The header is read again from the raw bytes rather than taken from minizip, so that two
    // independent readings can be compared. `info` is also an output: masked sizes in it are
    // replaced by the resolved ones.
    const QByteArray header = readAt(file, qint64(entryPos), kDirHeader);
    if (header.size() != kDirHeader || !hasSignature(header, 0, 1, 2))
        return std::nullopt;
    const quint16 nameLength = u16(header, 28);
    const quint16 extraLength = u16(header, 30);
    const QByteArray extra = readAt(file, qint64(entryPos) + kDirHeader + nameLength, extraLength);
    if (extra.size() != extraLength)
        return std::nullopt;
    quint64 uncompressed = u32(header, 24);
    quint64 compressed = u32(header, 20);
    quint64 localOffset = u32(header, 42);
    quint64 disk = u16(header, 34);
    // Remembered now because resolveZip64 overwrites the masked values.
    const bool maskedUncompressed = uncompressed == kMask32;
    const bool maskedCompressed = compressed == kMask32;
    if (!resolveZip64(extra, &uncompressed, &compressed, &localOffset, &disk) || disk != 0)
        return std::nullopt;
    // Debian's minizip 1.1 compares masked sizes with an unsigned long -1,
    // which never matches on 64-bit Linux: it reports the masked value.
    if (maskedUncompressed && info.uncompressed_size == kMask32)
        info.uncompressed_size = uncompressed;
    if (maskedCompressed && info.compressed_size == kMask32)
        info.compressed_size = compressed;
    if (uncompressed != info.uncompressed_size || compressed != info.compressed_size)
        return std::nullopt;
    // The local header must fit before the directory. The first test protects the subtraction in
    // the second.
    if (localOffset > dirOffset || dirOffset - localOffset < quint64(kLocalHeader))
        return std::nullopt;

    const QByteArray local = readAt(file, qint64(localOffset), kLocalHeader);
    if (local.size() != kLocalHeader || !hasSignature(local, 0, 3, 4))
        return std::nullopt;
    const quint16 flags = u16(header, 8);
    const quint16 method = u16(header, 10);
    if (u16(local, 6) != flags || u16(local, 8) != method)
        return std::nullopt;
    // validateData can check only stored (0) and deflated (8) entries. An entry with any of these
    // three flag bits set is refused whatever its method.
    if ((flags & (0x0001 | 0x0040 | 0x2000)) != 0 || (method != 0 && method != 8))
        return std::nullopt;
    const quint16 localNameLength = u16(local, 26);
    const quint16 localExtraLength = u16(local, 28);
    // Besides matching the names' lengths, this keeps the end of the local header at or before the
    // directory, which the subtraction for the data size below depends on.
    if (localNameLength != nameLength ||
        localOffset + kLocalHeader + localNameLength + localExtraLength > dirOffset)
        return std::nullopt;
    if (readAt(file, qint64(localOffset) + kLocalHeader, localNameLength) != name)
        return std::nullopt;
    const QByteArray localExtra =
        readAt(file, qint64(localOffset) + kLocalHeader + localNameLength, localExtraLength);
    if (localExtra.size() != localExtraLength)
        return std::nullopt;
    const quint64 crc = u32(header, 16);
    const quint64 localCrc = u32(local, 14);
    const quint64 rawCompressed = u32(local, 18);
    const quint64 rawUncompressed = u32(local, 22);
    // The raw values are kept beside the resolved ones, since a mask in the local header later
    // decides how wide the data descriptor is.
    quint64 localCompressed = rawCompressed;
    quint64 localUncompressed = rawUncompressed;
    // The local header has no offset or disk field, hence the null pointers.
    if (!resolveZip64(localExtra, &localUncompressed, &localCompressed, nullptr, nullptr))
        return std::nullopt;

    const quint64 dataOffset = localOffset + kLocalHeader + localNameLength + localExtraLength;
    if (compressed > dirOffset - dataOffset)
        return std::nullopt;
    // Without this flag bit the local header must repeat the directory's CRC and sizes exactly.
    // With it they follow the data in a descriptor, and the local fields may be zero.
    if ((flags & 0x0008) == 0) {
        if (localCrc != crc || localCompressed != compressed || localUncompressed != uncompressed)
            return std::nullopt;
        return dataOffset;
    }
    auto zeroOr = [](quint64 local, quint64 dir) { return local == 0 || local == dir; };
    if (!zeroOr(localCrc, crc) || !zeroOr(localCompressed, compressed) || !zeroOr(localUncompressed, uncompressed))
        return std::nullopt;
    const quint64 afterData = dataOffset + compressed;
    // The longest descriptor is 24 bytes: signature 4, CRC 4 and two sizes of 8. Less is read when
    // the directory starts sooner, and `matches` checks the length before reading fields.
    const QByteArray descriptor = readAt(file, qint64(afterData), qint64(std::min<quint64>(24, dirOffset - afterData)));
    const bool wide = rawCompressed == kMask32 || rawUncompressed == kMask32 || compressed > kMask32 ||
                      uncompressed > kMask32;
    // Without the signature: 4 + 8 + 8 bytes with 64-bit sizes, 4 + 4 + 4 with 32-bit ones.
    const qint64 need = wide ? 20 : 12;
    auto matches = [&](qint64 at) {
        if (descriptor.size() < at + need || u32(descriptor, at) != crc)
            return false;
        if (wide)
            return u64(descriptor, at + 4) == compressed && u64(descriptor, at + 12) == uncompressed;
        return u32(descriptor, at + 4) == compressed && u32(descriptor, at + 8) == uncompressed;
    };
    // The signature is optional, so the fields are tried at the start first and after a signature
    // second. This order also accepts a descriptor without signature whose CRC happens to look
    // like one.
    if (matches(0) || (hasSignature(descriptor, 0, 7, 8) && matches(4)))
        return dataOffset;
    return std::nullopt;
}

// The entry buffers and the decompressor of one thread, reused entry after
// entry.
struct WholeEntry {
    // May be null if allocation fails; validateData then uses the zlib path. Copying is deleted
    // because two owners would free it twice.
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<unsigned char> in;
    std::vector<unsigned char> out;
    WholeEntry(const WholeEntry&) = delete;
    WholeEntry& operator=(const WholeEntry&) = delete;
    WholeEntry() = default;
    ~WholeEntry()
    {
        if (decompressor)
            libdeflate_free_decompressor(decompressor);
    }
    // Grows but does not shrink, so the buffer may hold old bytes past the current entry. The
    // extra byte gives an empty entry a real address too.
    static unsigned char* room(std::vector<unsigned char>& buffer, quint64 bytes)
    {
        if (buffer.size() < bytes + 1)
            buffer.resize(std::size_t(bytes + 1));
        return buffer.data();
    }
    // Swapping with an empty vector gives the memory back, which clear() would not. Each buffer is
    // judged alone: one of 10 MiB is released, one of 1 MiB stays for the next entry.
    void trim()
    {
        for (std::vector<unsigned char>* b : {&in, &out})
            if (b->size() > kKeptBuffer)
                std::vector<unsigned char>().swap(*b);
    }
};

// The same verdict as the streamed check below, for an entry read whole:
// the deflate stream must end exactly with the entry's compressed bytes and
// give exactly the declared size, whose CRC-32 must be the declared one.
Result validateWhole(QIODevice& file, const unz_file_info64& info, quint16 method, WholeEntry& whole)
{
    // Expects the device to stand at the start of the entry's data, where validateData has put it.
    const Result bad = invalid(QString::fromLatin1(kDataInvalid));
    const qint64 compressed = qint64(info.compressed_size);
    unsigned char* in = WholeEntry::room(whole.in, info.compressed_size);
    if (file.read(reinterpret_cast<char*>(in), compressed) != compressed)
        return bad;
    const unsigned char* data = in;
    // For a stored entry the bytes read are the data itself, so the final comparison demands that
    // both declared sizes are equal.
    std::size_t produced = std::size_t(compressed);
    if (method == 8) {
        unsigned char* out = WholeEntry::room(whole.out, info.uncompressed_size);
        std::size_t used = 0;
        // This form reports how much was consumed and produced. Output shorter than the buffer
        // still counts as success, so the size is compared below, and `used` catches bytes left
        // over after the end of the stream.
        if (libdeflate_deflate_decompress_ex(whole.decompressor, in, std::size_t(compressed), out,
                                             std::size_t(info.uncompressed_size), &used, &produced) !=
                LIBDEFLATE_SUCCESS ||
            used != std::size_t(compressed))
            return bad;
        data = out;
    }
    if (produced != info.uncompressed_size || libdeflate_crc32(0, data, produced) != info.crc)
        return bad;
    return {};
}

Result validateData(QIODevice& file, quint64 dataOffset, const unz_file_info64& info, quint16 method,
                    const AbortFn& abort, const QElapsedTimer& budget)
{
    const Result bad = invalid(QString::fromLatin1(kDataInvalid));
    if (!file.seek(qint64(dataOffset)))
        return bad;
    // Both sizes become buffer lengths, so both must be small. An entry of a few KiB that declares
    // gigabytes is streamed instead of allocated.
    if (info.compressed_size <= kWholeEntry && info.uncompressed_size <= kWholeEntry) {
        if (polled(abort))
            return aborted();
        if (budget.elapsed() > kBudgetMs)
            return invalid(QString::fromLatin1(kTimedOut));
        // Lives as long as the thread, so the layers of a print checked on one thread share the
        // buffers and decompressor.
        thread_local WholeEntry whole;
        if (whole.decompressor) {
            const Result r = validateWhole(file, info, method, whole);
            whole.trim();
            return r;
        }
    }
    Inflater inflater;
    if (method == 8 && !inflater.init())
        return bad;
    std::array<Bytef, kChunk> in {};
    std::array<Bytef, kChunk> out {};
    quint64 remaining = info.compressed_size;
    quint64 produced = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    z_stream& zs = inflater.stream;
    for (;;) {
        if (polled(abort))
            return aborted();
        if (budget.elapsed() > kBudgetMs)
            return invalid(QString::fromLatin1(kTimedOut));
        qint64 readNow = 0;
        // Deflate input is refilled only once inflate has used up the last chunk, since one chunk
        // may need many output rounds. Stored data takes a new chunk each round.
        if ((method != 8 || zs.avail_in == 0) && remaining > 0) {
            const qint64 want = qint64(std::min<quint64>(remaining, kChunk));
            readNow = file.read(reinterpret_cast<char*>(in.data()), want);
            if (readNow != want)
                return bad;
            remaining -= quint64(readNow);
            zs.next_in = in.data();
            zs.avail_in = uInt(readNow);
        }
        if (method == 8) {
            const uInt inBefore = zs.avail_in;
            zs.next_out = out.data();
            zs.avail_out = uInt(out.size());
            const int status = inflate(&zs, Z_NO_FLUSH);
            const uInt made = uInt(out.size()) - zs.avail_out;
            crc = crc32(crc, out.data(), made);
            produced += made;
            // Stops as soon as the output exceeds the declared size, so a stream that expands
            // without end costs at most one chunk too many.
            if (produced > info.uncompressed_size)
                return bad;
            if (status == Z_OK) {
                // No output and no input consumed means the next round would be the same, forever.
                if (made == 0 && inBefore == zs.avail_in)
                    return bad;
                continue;
            }
            // The stream must end exactly with the entry's compressed bytes. Bytes left over are
            // refused, and so is a stream cut short, for which inflate returns neither of the two
            // good codes.
            if (status == Z_STREAM_END && remaining == 0 && zs.avail_in == 0)
                break;
            return bad;
        }
        // An empty stored entry comes through here once with 0 bytes, which leaves CRC and count
        // at zero, and then ends the loop.
        crc = crc32(crc, in.data(), uInt(readNow));
        produced += quint64(readNow);
        if (produced > info.uncompressed_size)
            return bad;
        if (remaining == 0)
            break;
    }
    if (produced != info.uncompressed_size || crc != info.crc)
        return bad;
    return {};
}

// `file` open for reading at any position.
Result validate(QIODevice& file, const AbortFn& abort, const QElapsedTimer& budget)
{
    const std::optional<Directory> dir = findDirectory(file);
    if (!dir)
        return invalid(QString::fromLatin1(kEndMissing));

    const Result badDirectory = invalid(QStringLiteral("ZIP directory is invalid or empty"));
    zlib_filefunc64_def io {};
    io.zopen64_file = openZip;
    io.zread_file = readZip;
    io.zwrite_file = writeZip;
    io.ztell64_file = tellZip;
    io.zseek64_file = seekZip;
    io.zclose_file = closeZip;
    io.zerror_file = errorZip;
    io.opaque = &file;
    ZipCloser closer;
    // openZip ignores the name, so "layer" opens nothing on disk; the data comes from io.opaque.
    closer.zip = unzOpen2_64("layer", &io);
    if (!closer.zip)
        return badDirectory;
    unz_global_info64 global {};
    // minizip finds the directory on its own, so a count that differs from findDirectory's means
    // the two readings disagree.
    if (unzGetGlobalInfo64(closer.zip, &global) != UNZ_OK || global.number_entry == 0 ||
        global.number_entry != dir->count)
        return badDirectory;

    // Where the next directory header must start. With the directory at 1000 and a first entry
    // with a 10-byte name and no extra field or comment, the second is expected at 1000 + 46 + 10
    // = 1056.
    quint64 expected = dir->offset;
    const quint64 dirEnd = dir->offset + dir->size;
    bool sawLayer = false;
    // Holds the outcome of the last move, tested at the top of the next round. After the last
    // entry it must say "end of list".
    int step = unzGoToFirstFile(closer.zip);
    for (quint64 i = 0; i < dir->count; ++i) {
        if (polled(abort))
            return aborted();
        if (budget.elapsed() > kBudgetMs)
            return invalid(QString::fromLatin1(kTimedOut));
        unz_file_info64 info {};
        // The first call gets only the sizes, which give the length of the name buffer for the
        // second call.
        if (step != UNZ_OK || unzGetCurrentFileInfo64(closer.zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return invalid(QStringLiteral("ZIP entry directory is invalid"));
        const quint64 headerLength =
            quint64(kDirHeader) + info.size_filename + info.size_file_extra + info.size_file_comment;
        // The headers must follow each other without gap or overlap. The middle test keeps the
        // subtraction in the last one from wrapping.
        if (quint64(unzGetOffset64(closer.zip)) != expected || expected > dirEnd || headerLength > dirEnd - expected)
            return invalid(QStringLiteral("ZIP entry count or directory extent is inconsistent"));
        QByteArray name(int(info.size_filename), '\0');
        if (unzGetCurrentFileInfo64(closer.zip, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return invalid(QStringLiteral("ZIP entry name is unreadable"));
        const QString decoded = QString::fromUtf8(name);
        // The suffix decides, in any case of letters: "1.TZL" is a layer too. An empty layer entry
        // is refused, while other entries may be empty.
        const bool layer = name.toLower().endsWith(".tzl");
        if (layer && info.uncompressed_size == 0)
            return invalid(QStringLiteral("Empty TZL entry: %1").arg(decoded));
        const std::optional<quint64> dataOffset = entryLayout(file, expected, dir->offset, info, name);
        if (!dataOffset)
            return invalid(QStringLiteral("ZIP local header or data descriptor differs from directory: %1").arg(decoded));
        const Result data = validateData(file, *dataOffset, info, quint16(info.compression_method), abort, budget);
        if (data.code != Valid)
            return data;
        sawLayer = sawLayer || layer;
        step = unzGoToNextFile(closer.zip);
        expected += headerLength;
    }
    // At least one layer must have been seen, and the headers must fill the directory to its last
    // byte. A device error is asked for here because readZip passes it on only as missing bytes.
    if (step != UNZ_END_OF_LIST_OF_FILE || !sawLayer || expected != dirEnd || deviceFailed(file))
        return invalid(QStringLiteral("ZIP must contain complete, non-empty TZL data"));
    return {};
}

// For copies not kept in memory: reads them back from disk on the time left over from copying.
Result validate(const QString& copyPath, const AbortFn& abort, const QElapsedTimer& budget)
{
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly))
        return invalid(QString::fromLatin1(kEndMissing));
    return validate(static_cast<QIODevice&>(file), abort, budget);
}

} // namespace

// A layer counts as done once the engine has moved past it: layer 5 is not done while the current
// layer is 5, but is at 6. The last layer has no successor and needs engineFinished. A negative
// index is not complete even then.
bool generationComplete(int currentLayer, int layerIndex, bool engineFinished)
{
    if (layerIndex < 0)
        return false;
    return currentLayer > layerIndex || engineFinished;
}

// The answer holds for the moment of the call. MayGrow makes prepareCopy watch the file for a
// while before copying; Renamed skips that wait.
Arrival arrivalOf(const QString& archivePath)
{
    // The engine's name for an archive it is still packing.
    return QFileInfo::exists(archivePath + QStringLiteral(".part")) ? Arrival::MayGrow : Arrival::Renamed;
}

// Shows the file name without its folder. The English text is the lookup key for translations, so
// changing it loses the translated ones.
QString errorMessage(const QString& archivePath)
{
    return QCoreApplication::translate("def", "Layer data file %1 is empty, incomplete or damaged. Please slice again.")
        .arg(QFileInfo(archivePath).fileName());
}

// Runs the full copy and check in a temporary directory that is deleted on return, so only the
// verdict remains.
Result verify(const QString& archivePath, const AbortFn& abort, Arrival arrival)
{
    QTemporaryDir dir(QDir(tes::log::privateTempPath()).filePath(QStringLiteral("layer-check-XXXXXX")));
    if (!dir.isValid())
        return invalid(QStringLiteral("Cannot create archive verification directory"));
    return prepare(archivePath, dir.filePath(QStringLiteral("layer.zip")), abort, arrival);
}

namespace {

// The copy and check behind both forms of prepare: into a file written under
// a temporary name and renamed (destinationFd < 0), or into an open file.
Result prepareCopy(const QString& sourcePath, const QString& destinationPath, int destinationFd, const AbortFn& abort,
                   Arrival arrival)
{
    if (polled(abort))
        return aborted();
    QFile source(sourcePath);
    // A missing file is Pending because it may still appear; one that exists but cannot be opened
    // is Invalid.
    if (!source.open(QIODevice::ReadOnly))
        return {QFileInfo::exists(sourcePath) ? Invalid : Pending, source.errorString()};
    Snapshot snap;
    // Taken from the open handle, so the snapshot describes the very file that is read below.
    if (::fstat(source.handle(), &snap.status) != 0 || !S_ISREG(snap.status.st_mode))
        return invalid(QStringLiteral("Archive is not a regular file"));
    snap.size = source.size();
    QElapsedTimer budget;
    budget.start();

    // Up to 10 waits of 10 ms, about 100 ms, in which a file still being written shows itself by a
    // new size or time. Short steps let an abort through quickly.
    for (int i = 0; i < (arrival == Arrival::MayGrow ? 10 : 0); ++i) {
        if (polled(abort))
            return aborted();
        QThread::msleep(10);
    }
    if (!unchanged(source, sourcePath, snap))
        return {Pending, QStringLiteral("Archive changed before copying")};
    // Being empty also selects the other path: a chunk buffer for copying and validation from
    // disk. An archive of 0 bytes takes that path as well and fails there for want of an end
    // record.
    QByteArray kept;

    {
        // A private copy that is gone after the upload: written under a
        // temporary name and renamed, with no flush to the disk (QSaveFile's
        // fdatasync cost tens of milliseconds per layer on a busy disk).
        struct PartialCopy {
            QFile file;
            int fd;
            // Set only after the copy is complete and in place. Every earlier return leaves it
            // false, and the destructor then removes the temporary file or empties the caller's
            // descriptor.
            bool kept = false;
            PartialCopy(const QString& path, int handle) : file(path), fd(handle) {}
            ~PartialCopy()
            {
                if (kept)
                    return;
                if (fd < 0) {
                    file.remove();
                    return;
                }
                // Closed first: what it still buffers would land after the cut.
                file.close();
                if (::ftruncate(fd, 0) != 0)
                    std::perror("layer archive copy: truncate");
            }
        } partial(destinationPath + QStringLiteral(".copy"), destinationFd);
        // With a descriptor given, the ".copy" path is just a label and no file of that name is
        // created. The descriptor stays the caller's to close.
        QFile& copy = partial.file;
        const bool opened = destinationFd < 0
                                ? copy.open(QIODevice::WriteOnly | QIODevice::Truncate)
                                : copy.open(destinationFd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        if (!opened)
            return invalid(copy.errorString());
        // A small archive stays in memory as it was written and is checked
        // there: reading the copy back costs a system call per seek of the
        // zip reader, dozens per archive.
        if (snap.size <= kCheckInMemory)
            kept.resize(int(snap.size));
        QByteArray buffer(kept.isEmpty() ? int(kChunk) : 0, '\0');
        qint64 copied = 0;
        while (copied < snap.size) {
            if (polled(abort))
                return aborted();
            if (budget.elapsed() > kBudgetMs)
                return invalid(QStringLiteral("Archive copy timed out"));
            char* at = kept.isEmpty() ? buffer.data() : kept.data() + copied;
            // Reads no further than the size in the snapshot; bytes appended meanwhile are left to
            // the comparison after the loop.
            const qint64 n = source.read(at, std::min<qint64>(kChunk, snap.size - copied));
            if (n <= 0 || copy.write(at, n) != n)
                return invalid(QStringLiteral("Archive copy failed"));
            copied += n;
        }
        // Compared before the rename, so a copy of mixed content does not get the destination
        // name.
        if (!unchanged(source, sourcePath, snap))
            return {Pending, QStringLiteral("Archive changed while copying")};
        // Closing writes out what QFile still buffers, so a full disk may show only now; hence the
        // error check before the rename.
        copy.close();
        if (copy.error() != QFileDevice::NoError)
            return invalid(copy.errorString());
        // Replaces any earlier file of that name in one step.
        if (destinationFd < 0
            && ::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(destinationPath).constData()) != 0)
            return invalid(QString::fromLocal8Bit(std::strerror(errno)));
        // From here the destructor leaves the copy alone, and the cleanup after validation takes
        // over.
        partial.kept = true;
    }

    Result result;
    if (!kept.isEmpty()) {
        QBuffer written(&kept);
        written.open(QIODevice::ReadOnly);
        result = validate(written, abort, budget);
    } else {
        result = validate(destinationPath, abort, budget);
    }
    // Overrides a bad verdict as well as a good one: if the source has changed, the result says
    // nothing about the file that is there now.
    if (!unchanged(source, sourcePath, snap))
        result = {Pending, QStringLiteral("Archive changed during validation")};
    // No rejected copy is left for a caller to use: the renamed file is deleted, or the open one
    // cut to zero length.
    if (result.code != Valid) {
        if (destinationFd < 0)
            QFile::remove(destinationPath);
        else if (::ftruncate(destinationFd, 0) != 0)
            std::perror("layer archive copy: truncate");
    }
    return result;
}

} // namespace

Result prepare(const QString& sourcePath, const QString& destinationPath, const AbortFn& abort, Arrival arrival)
{
    return prepareCopy(sourcePath, destinationPath, -1, abort, arrival);
}

// destinationPath must name the same file as the descriptor, since a large copy is read back by
// path. A negative descriptor is refused here because prepareCopy would take it as the request to
// write and rename.
Result prepareInto(const QString& sourcePath, int destinationFd, const QString& destinationPath, const AbortFn& abort,
                   Arrival arrival)
{
    if (destinationFd < 0)
        return invalid(QStringLiteral("No file to copy the archive into"));
    return prepareCopy(sourcePath, destinationPath, destinationFd, abort, arrival);
}

} // namespace LayerArchive
