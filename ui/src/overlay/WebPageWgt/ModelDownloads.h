#pragma once

// The file side of the recommendation page's model downloads: where they
// go, how an "open" download becomes the files to load, and how the folder
// of opened downloads is kept small. No widget here; GUI thread or not.

#include <QString>
#include <QStringList>

class QUrl;

namespace modeldownload {

// "<the program's temporary folder>/Downloads".
QString downloadsFolder();

// An http or https address with a host: the only kind the page's buttons
// may download or open.
bool isWebAddress(const QUrl& url);

// Prints "<what>: <local time yyyy-MM-dd hh:mm:ss.zzz>\n" on standard output.
void printTimed(const char* what);

// Keeps the 10 newest files of the folder (by modification time); each
// older file goes, with the extraction folder of the same complete base
// name beside it. Folders do not count. Reports on standard output.
void limitDownloadOpenFolder(const QString& folder);

// What an "open" download of `fileName` in `folder` loads from: the file
// itself unless its suffix is zip; for an archive the folder named after its
// complete base name, made beside it and filled through the safe unpacker.
// Empty when the archive cannot be unpacked (or holds an unsafe entry:
// nothing is written outside that folder), with a warning in the log.
QString prepareOpenPath(const QString& folder, const QString& fileName);

// The model files below `path` (the file itself when it is one): files
// only, hidden ones, "._" files and anything under a "__MACOSX" folder left
// out, whose lower-cased suffix is one of `extensions`, in the order found.
QStringList chooseModelFiles(const QString& path, const QStringList& extensions);

} // namespace modeldownload
