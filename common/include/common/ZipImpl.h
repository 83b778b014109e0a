#pragma once

#include <string>
#include <vector>

namespace Ambrine {

// Packs one file or folder tree into a new zip archive and unpacks archives
// into an existing folder (minizip underneath). Holds no state; make one per
// use. Paths and entry names are UTF-8. Results: 0 success, -1 a failure
// found here, any other value a minizip code passed through (for example the
// CRC error of a damaged entry). Archive handles are minizip's, as void*.
// Writes no log lines; callers word their own messages.
class ZipImpl
{
public:
    // Packs `source` under its own name: a file a/report.txt becomes the
    // entry report.txt, a folder a/logs the entries logs/... (empty folders
    // as "name/"). Hidden entries and symbolic links inside folders are
    // skipped. An existing archive is replaced; a failed pack leaves a
    // partial archive. Entries are never encrypted: a non-empty password is
    // refused with -1 before anything is written, as the minizip underneath
    // cannot make encrypted entries that others can read.
    int compress(const std::string& source, const std::string& zipPath, const std::string& password);
    // Adds base/relative under the entry name `relative` (the recursive walk).
    int compress(void* archive, const std::string& base, const std::string& relative, const std::string& password);
    int compressFile(void* archive, const std::string& base, const std::string& relative,
                     const std::string& password, bool isFolder);

    // Unpacks every entry into `folder`, which must exist. Stops at the first
    // entry that fails and returns its result. Entries with an absolute name,
    // a ".." component or a control character (NUL included) are refused
    // (-1), and nothing is written through a symbolic link. So is an archive
    // that unpacks to more than the limits below allow. Entries are written
    // to scratch files and moved over their names only once the whole
    // archive has unpacked (replacing files of the same name then): a
    // refused or failed unpack removes the files and folders it made and
    // leaves every file that was there before as it was. Encrypted
    // entries cannot be read (the minizip underneath has no decryption);
    // they fail.
    int uncompress(const std::string& zipPath, const std::string& folder, const std::string& password);
    // One entry; called alone, it moves its file into place at once.
    int uncompressFile(void* archive, const std::string& folder, const std::string& password);

    // Limits of one unpack: at most `maxTotalBytes` in all, and at most
    // `maxRatio` times the archive's own size once past kRatioFloor bytes.
    static constexpr unsigned long long kDefaultMaxTotalBytes = 8ull << 30;
    static constexpr double kDefaultMaxRatio = 200.0;
    static constexpr unsigned long long kRatioFloor = 64ull << 20;
    void setUnpackLimits(unsigned long long maxTotalBytes, double maxRatio);

    // 0 missing (or neither folder nor regular file), 1 folder, 2 file.
    int getFileType(const std::string& path);
    // Before the last '/' or '\\' ("./" when there is none).
    std::string getFilePath(const std::string& path);
    // After the last '/' or '\\' (the whole path when there is none).
    std::string getFileName(const std::string& path);
    // Appends the names of the folder's regular files and folders, without
    // hidden entries and symbolic links, unsorted. -1 when not a folder.
    int readDir(const std::string& folder, std::vector<std::string>& names);
    int getFileCrc(const std::string& path, unsigned char* buffer, unsigned long bufferSize, unsigned long& crc);
    // 0 when `path` exists or was created with its parents, 1 on failure.
    int mkdir(const std::string& path);

private:
    unsigned long long m_maxTotalBytes = kDefaultMaxTotalBytes;
    double m_maxRatio = kDefaultMaxRatio;
    // One unpack's state: what may still be written and what was made.
    unsigned long long m_budget = kDefaultMaxTotalBytes;
    bool m_refused = false;
    bool m_isUnpacking = false; // inside uncompress: entries wait for the end
    struct PendingFile {
        std::vector<std::string> components; // where the entry goes
        std::string scratch;                 // where it waits, in the same folder
    };
    std::vector<PendingFile> m_pendingFiles;
    std::vector<std::vector<std::string>> m_madeFolders;

    int movePendingIntoPlace(const std::string& folder);
    void dropPending(const std::string& folder);
};

} // namespace Ambrine

// The main program's name for the same class.
using ZipImpl = Ambrine::ZipImpl;
