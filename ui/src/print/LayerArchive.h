#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Checks the per-layer zip archives the engine writes while it may still be
// writing them: a stable private copy is made and read back completely
// (every directory record, every byte of every entry inflated against its
// size and CRC-32). Stateless; calls on different archives may run at once.
namespace LayerArchive {

enum Code : std::int32_t { Valid = 0, Pending = 1, Invalid = 2, Aborted = 3 };

struct Result {
    std::int32_t code = Valid;
    QString message;
};

// How an archive came under its name. The engine packs each archive under
// a temporary name and renames it when whole, so one it has renamed cannot
// grow any more; a file written in place may, and is watched for a moment
// before it is copied.
enum class Arrival { MayGrow, Renamed };

// Polled between steps on the calling thread; an empty callback never aborts.
using AbortFn = std::function<bool()>;

// True when the engine has moved past the layer or has finished.
bool generationComplete(int currentLayer, int layerIndex, bool engineFinished);

// Renamed unless the engine's temporary archive of that name is present
// (the engine is packing it again).
Arrival arrivalOf(const QString& archivePath);

// The user's text for an archive that failed.
QString errorMessage(const QString& archivePath);

// Checks a copy made in a fresh temporary folder that is removed again.
Result verify(const QString& archivePath, const AbortFn& abort, Arrival arrival = Arrival::MayGrow);

// On Valid the destination holds a checked copy; otherwise no destination is
// left. A change of the source at any step (size, time, inode) gives Pending.
Result prepare(const QString& sourcePath, const QString& destinationPath, const AbortFn& abort,
               Arrival arrival = Arrival::MayGrow);

// Like prepare, into an empty file already open for writing at destinationFd
// and readable under destinationPath: nothing is made, renamed or removed in
// a folder. On anything but Valid the file is left empty.
Result prepareInto(const QString& sourcePath, int destinationFd, const QString& destinationPath, const AbortFn& abort,
                   Arrival arrival = Arrival::MayGrow);

} // namespace LayerArchive
