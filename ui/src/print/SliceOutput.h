#pragma once

#include "print/LayerArchive.h"

#include <QString>

#include <cstdint>

namespace com {
struct slice_tsk_info;
}

// The slice folder and its task file, as the slice tasks, the orchestrator
// and the layer sender see them: the task file is the folder's name plus
// ".tsk" in the folder's parent.
namespace SliceOutput {

constexpr int kMaxLayers = 14500;

QString taskFilePath(const QString& sliceFolder);

// "layers" of the folder's task file; -1 (recorded) when there is none.
int getTskLayerCnt(const QString& sliceFolder);
void writeTskTzlSpace(const QString& taskFile, int mib);
// Whole MiB, rounded up: 0 bytes give 0, one byte 1.
int tzlSpaceMiB(std::uint64_t bytes);

// Validates every "cm-N.zip" of the folder (several at once), compares their
// number with the task file's and writes their size into it. `errorText`
// gets the user's message of the first failed archive in listing order.
bool checkSliceResult(const QString& sliceFolder, const LayerArchive::AbortFn& abort, QString& errorText);

// Diagnostic records of one engine run ("estimate" or "slice").
void recordSliceReturn(const QString& operation, int code);
QString engineFailureReason(int code);
// The slice return value of a voxel helper program that is missing or does
// not start (the job export's own code).
inline constexpr int kHelperUnavailable = 10;

// "Slicing Error!" or "Slicing Error: <short text>!"; for kHelperUnavailable
// "Slicing Error: Failed to find file: <helperProgram>!".
QString engineErrorText(int code, const QString& helperProgram = QString());

// Reads the printer's task record; accepted with a task id (trimmed) and at
// least one layer. A task id naming a path ("/", "\", "..") is refused: it
// becomes a file name on the printer.
bool readTaskRecord(com::slice_tsk_info& info, const QString& taskFile);
// Orders layer archives by the number between the last "-" and ".zip".
bool tzlCompare(const QString& first, const QString& second);
// The printer's free storage in MiB; none when it is 0 or less.
bool fitsStorage(std::uint64_t bytes, std::int64_t remainingMiB);
// The layer archive that may go up straight after the archive `done` of a
// streamed send: the next one, when it is not past `lastArchive`, the
// engine has finished it (at `engineLayer`, or done), it is there and it
// fits the printer's storage. Empty otherwise, and for any other file.
QString archiveAfter(const QString& done, const QString& sliceFolder, int lastArchive, int engineLayer,
                     bool engineFinished, std::int64_t remainingMiB);

// The user's text for a stopped slice-to-queue or send run.
QString abortSliceMsg(int abortType, const QString& detail);
// The diagnostic reason code of an abort type; empty for none.
QString abortReason(int abortType);

} // namespace SliceOutput
