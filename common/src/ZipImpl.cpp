/*
 * Packs a file or folder tree into a zip archive and unpacks one into an existing folder, using
 * minizip. Packing recurses through compress, and compressFile writes one entry per file or empty
 * folder. Unpacking runs uncompressFile on each entry in turn; the calls share a byte budget, a
 * refusal flag and lists of what they created. When an entry fails, uncompress uses those lists to
 * remove what the archive had put down. Because of this shared state, one object must not unpack
 * two archives at once.
 */
#include "common/ZipImpl.h"

#include "SafeExtract.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace Ambrine {

namespace {

constexpr unsigned kChunk = 16384;

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Joins without normalising: the second part follows a '/' unless the first
// already ends in one; an empty second part leaves the first unchanged.
std::string combine(const std::string& first, const std::string& second)
{
    if (second.empty())
        return first;
    if (!first.empty() && first.back() == '/')
        return first + second;
    return first + '/' + second;
}

QString toQt(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), int(utf8.size()));
}

// A path that cannot be examined keeps time 0, so the entry gets the local form of the epoch
// instead of failing.
zip_fileinfo entryInfo(const std::string& path)
{
    zip_fileinfo info{};
    std::time_t when = 0;
    struct stat st{};
    if (path != "-" && ::stat(path.c_str(), &st) == 0)
        when = st.st_mtime;
    std::tm local{};
    localtime_r(&when, &local);
    info.tmz_date.tm_sec = uInt(local.tm_sec);
    info.tmz_date.tm_min = uInt(local.tm_min);
    info.tmz_date.tm_hour = uInt(local.tm_hour);
    info.tmz_date.tm_mday = uInt(local.tm_mday);
    info.tmz_date.tm_mon = uInt(local.tm_mon);
    // struct tm counts years from 1900 and minizip takes the full year, so 124 becomes 2024.
    // Months are counted from 0 on both sides and pass unchanged.
    info.tmz_date.tm_year = uInt(local.tm_year + 1900);
    return info;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Copies the open file into the open entry: 0, a minizip write error, or -1
// for a read error.
int copyIntoEntry(zipFile zf, std::FILE* in)
{
    unsigned char buf[kChunk];
    for (;;) {
        // fread falls short only at the end of the file or on an error, so a short count ends the
        // loop and ferror tells which. A 40000-byte file comes as 16384, 16384 and 7232; one of
        // exactly 16384 needs a second read that returns 0.
        const std::size_t n = std::fread(buf, 1, sizeof buf, in);
        if (n > 0) {
            const int err = zipWriteInFileInZip(zf, buf, unsigned(n));
            if (err != ZIP_OK)
                return err;
        }
        if (n < sizeof buf)
            return std::ferror(in) ? -1 : 0;
    }
}

} // namespace

int ZipImpl::compress(const std::string& source, const std::string& zipPath, const std::string& password)
{
    // Debian's minizip cannot write (or read) readable encrypted entries, so
    // a password is refused up front rather than leaving an archive that
    // no one can open.
    if (source.empty() || zipPath.empty() || !password.empty())
        return -1;
    std::string src = source;
    if (src.back() == '/')
        src.pop_back();
    zipFile zf = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zf)
        return -1;
    // The archive is closed whether or not the walk succeeded, and an error from the walk outranks
    // one from closing.
    const int walked = compress(zf, src, std::string(), password);
    const int closed = zipClose(zf, nullptr);
    return walked != 0 ? walked : closed;
}

int ZipImpl::compress(void* archive, const std::string& base, const std::string& relative, const std::string& password)
{
    if (!archive)
        return -1;
    const int type = getFileType(combine(base, relative));
    if (type == 0)
        return -1;
    std::string top = base;
    std::string rel = relative;
    // At the top level the base is split so that entries carry the source's own name: "data/model"
    // gives top "data" and rel "model", and its files are stored as "model/...". The recursive
    // calls pass a relative path and skip this step.
    if (rel.empty()) {
        top = getFilePath(base);
        rel = getFileName(base);
    }
    if (type == 2)
        return compressFile(archive, top, rel, password, false);

    std::vector<std::string> names;
    // A folder that is empty or cannot be listed becomes an entry ending in '/', which
    // uncompressFile recognises as a folder. Filled folders get no entry of their own; unpacking
    // creates them from the file names.
    if (readDir(combine(top, rel), names) != 0 || names.empty())
        return compressFile(archive, top, rel + "/", std::string(), true);
    for (const std::string& name : names) {
        const int result = compress(archive, top, combine(rel, name), password);
        if (result != 0)
            return result;
    }
    return 0;
}

int ZipImpl::compressFile(void* archive, const std::string& base, const std::string& relative,
                          const std::string& password, bool isFolder)
{
    if (!archive)
        return -1;
    auto* zf = static_cast<zipFile>(archive);
    const std::string full = combine(base, relative);

    if (!password.empty() && !isFolder)
        return -1; // see compress(): no working encryption underneath
    const zip_fileinfo info = entryInfo(full);
    // The negative window size selects raw deflate without a zlib header, as zip entries need.
    // uncompressFile tests the same 0x800 flag and then takes the name as UTF-8.
    const int opened = zipOpenNewFileInZip4_64(zf, relative.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                               Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                               20, 0x800, 0);
    if (opened != ZIP_OK)
        return -1;

    int result = 0;
    if (!isFolder) {
        FilePtr in(std::fopen(full.c_str(), "rb"));
        if (!in) {
            // The entry is already open, so it is closed before leaving.
            zipCloseFileInZip(zf);
            return -1;
        }
        result = copyIntoEntry(zf, in.get());
    }
    const int closed = zipCloseFileInZip(zf);
    return closed != ZIP_OK ? closed : result;
}

void ZipImpl::setUnpackLimits(unsigned long long maxTotalBytes, double maxRatio)
{
    m_maxTotalBytes = maxTotalBytes;
    m_maxRatio = maxRatio;
    // The budget is set here too, so that uncompressFile called on its own starts from the new
    // limit.
    m_budget = maxTotalBytes;
}

int ZipImpl::uncompress(const std::string& zipPath, const std::string& folder, const std::string& password)
{
    // The destination must already be a folder; it is not created here.
    if (zipPath.empty() || folder.empty() || getFileType(folder) != 1)
        return -1;
    struct stat st{};
    if (::stat(zipPath.c_str(), &st) != 0)
        return -1;
    unzFile uf = unzOpen64(zipPath.c_str());
    if (!uf)
        return -1;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) {
        unzClose(uf);
        return -1;
    }
    // The limit grows with the size of the archive but never passes m_maxTotalBytes, and
    // kRatioFloor keeps tiny archives from getting almost nothing. With a ratio of 100, a 2 MB
    // archive may unpack to 200 MB if that lies between the floor and the total.
    const double byRatio = m_maxRatio * static_cast<double>(st.st_size);
    unsigned long long budget = m_maxTotalBytes;
    if (byRatio < static_cast<double>(budget))
        budget = std::min(budget, std::max(kRatioFloor, static_cast<unsigned long long>(std::max(byRatio, 0.0))));
    m_budget = budget;
    // uncompressFile fails whenever this flag is set, so a refusal left from an earlier archive
    // would stop this one.
    m_refused = false;
    m_madeFiles.clear();
    m_madeFolders.clear();
    int result = 0;
    for (ZPOS64_T i = 0; i < global.number_entry && result == 0; ++i) {
        result = uncompressFile(uf, folder, password);
        // There is no step past the last entry: minizip reports the end of the list as a non-zero
        // code, which would look like a failure and remove everything.
        if (result == 0 && i + 1 < global.number_entry)
            result = unzGoToNextFile(uf);
    }
    unzClose(uf);
    if (m_refused || result != 0) {
        // Nothing of a refused or failed archive stays: files first, then
        // folders deepest first.
        for (const auto& file : m_madeFiles)
            detail::removeIn(folder, file, false);
        // A parent is recorded before its children, so going backwards empties each folder before
        // its own turn comes. removeIn leaves a folder that still holds something else.
        for (auto it = m_madeFolders.rbegin(); it != m_madeFolders.rend(); ++it)
            detail::removeIn(folder, *it, true);
    }
    m_madeFiles.clear();
    m_madeFolders.clear();
    m_budget = m_maxTotalBytes;
    return result;
}

int ZipImpl::uncompressFile(void* archive, const std::string& folder, const std::string& password)
{
    auto* uf = static_cast<unzFile>(archive);
    unz_file_info64 info{};
    if (!uf || unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    // The first query only supplied the name's length; the second one fills the buffer.
    std::string raw(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(uf, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    const std::string name = (info.flag & 0x800) ? raw : QString::fromLocal8Bit(raw.data(), int(raw.size())).toUtf8().toStdString();

    // A link entry would be written as a plain file holding its target:
    // refused, whichever system the archive claims made it, since the mode
    // bits are read the same way from any of them.
    if (((info.external_fa >> 16) & S_IFMT) == S_IFLNK) {
        m_refused = true;
        return -1;
    }
    const auto parts = detail::entryComponents(name);
    if (parts && isSeparator(name.back()))
        return detail::openFolderChain(folder, *parts, &m_madeFolders).valid() ? 0 : -1;
    if (!parts || parts->empty()) { // a file named "." or "" has no place either
        m_refused = true;
        return -1;
    }

    std::vector<std::string> dirs(parts->begin(), parts->end() - 1);
    // Folders are recorded in m_madeFolders even if a later step fails, so uncompress can take
    // them away again.
    detail::Fd dir = detail::openFolderChain(folder, dirs, &m_madeFolders);
    if (!dir.valid())
        return -1;
    if (unzOpenCurrentFilePassword(uf, password.empty() ? nullptr : password.c_str()) != UNZ_OK)
        return -1;
    detail::Fd out = detail::createFileIn(dir, parts->back());
    if (!out.valid()) {
        unzCloseCurrentFile(uf);
        return -1;
    }
    // Recorded before any data is copied, so a half-written file is removed as well.
    m_madeFiles.push_back(*parts);
    unsigned char buf[kChunk];
    int readResult = 0;
    bool wrote = true;
    for (;;) {
        readResult = unzReadCurrentFile(uf, buf, sizeof buf);
        if (readResult <= 0)
            break;
        // Counts the bytes really unpacked rather than a size the archive states, and checks
        // before writing, so the chunk that would pass the limit never reaches the disk.
        if (static_cast<unsigned long long>(readResult) > m_budget) {
            m_refused = true; // more than any sound archive of this size holds
            break;
        }
        m_budget -= static_cast<unsigned long long>(readResult);
        if (!detail::writeAll(out, buf, std::size_t(readResult))) {
            wrote = false;
            break;
        }
    }
    // Both sides are closed on each way out of the loop. The refusal is tested first because
    // readResult is still positive then and would not show it.
    const bool closedOut = out.close();
    const int closed = unzCloseCurrentFile(uf);
    if (m_refused)
        return -1;
    if (readResult < 0)
        return readResult;
    if (!wrote || !closedOut)
        return -1;
    // minizip reports a checksum mismatch only when a fully read entry is closed, so this value
    // decides whether the data was intact.
    return closed;
}

int ZipImpl::getFileType(const std::string& path)
{
    const QFileInfo info(toQt(path));
    if (info.isDir())
        return 1;
    if (info.isFile())
        return 2;
    return 0;
}

std::string ZipImpl::getFilePath(const std::string& path)
{
    const auto pos = path.find_last_of("/\\");
    // A bare name "model" gives "./", and combine turns that back into "./model" without doubling
    // the slash.
    if (pos == std::string::npos)
        return "./";
    return path.substr(0, pos);
}

std::string ZipImpl::getFileName(const std::string& path)
{
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

int ZipImpl::readDir(const std::string& folder, std::vector<std::string>& names)
{
    const QDir dir(toQt(folder));
    if (getFileType(folder) != 1)
        return -1;
    // Leaving out "." and ".." keeps compress from recursing without end, and symbolic links are
    // not followed into other trees.
    const QStringList entries =
        dir.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& entry : entries)
        names.push_back(entry.toUtf8().toStdString());
    return 0;
}

// The caller lends the buffer, and its size sets only the chunk length, not the result. After a
// read error crc holds the value of the part that was read and -1 is returned.
int ZipImpl::getFileCrc(const std::string& path, unsigned char* buffer, unsigned long bufferSize, unsigned long& crc)
{
    FilePtr in(std::fopen(path.c_str(), "rb"));
    if (!in)
        return -1;
    unsigned long value = 0;
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, bufferSize, in.get());
        value = ::crc32(value, buffer, uInt(n));
        if (n < bufferSize)
            break;
    }
    crc = value;
    return std::feof(in.get()) ? 0 : -1;
}

int ZipImpl::mkdir(const std::string& path)
{
    const QString p = toQt(path);
    if (QFileInfo::exists(p))
        return 0;
    // Failure is 1 here, unlike the -1 of the other methods.
    return QDir().mkpath(p) ? 0 : 1;
}

} // namespace Ambrine
