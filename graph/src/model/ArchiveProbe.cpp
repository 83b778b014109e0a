/*
 * Checks that a zip archive can be read in full and reports damage as a load note. probeArchive
 * unpacks the entries one after another through minizip and stops at the first fault. Its result
 * marks either an unreadable directory or the name of the bad entry, which noteArchiveDamage
 * passes on.
 */
#include "ArchiveProbe.h"

#include <graph_model/LoadNotes.h>

#include <unzip.h>

#include <memory>
#include <vector>

namespace graph::model {

namespace {

struct ZipCloser
{
    void operator()(void* z) const { unzClose(z); }
};

// Reads the current entry to its end; minizip checks the CRC on close.
bool readsWhole(unzFile zip)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    std::vector<char> buffer(1 << 16);
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    }
    // Closed even after a failed read, so the entry is not left open.
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    return got == 0 && closed;
}

} // namespace

ArchiveDamage probeArchive(const std::string& path)
{
    ArchiveDamage damage;
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(path.c_str()));
    if (!zip) {
        damage.noDirectory = true;
        return damage;
    }
    int rc = unzGoToFirstFile(zip.get());
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
        char name[1024] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            damage.noDirectory = true;
            return damage;
        }
        if (!readsWhole(zip.get())) {
            damage.part = name;
            return damage;
        }
    }
    // Running off the end of the list is the normal way out; any other code means the directory
    // could not be followed.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        damage.noDirectory = true;
    return damage;
}

void noteArchiveDamage(const std::string& path)
{
    const ArchiveDamage damage = probeArchive(path);
    if (damage.noDirectory || !damage.part.empty())
        noteLoadFault(LoadFault::DamagedArchive, damage.part);
}

} // namespace graph::model
