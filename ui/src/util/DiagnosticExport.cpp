/*
 * Gathers the diagnostics in a temporary folder, zips that folder and copies the zip into a
 * QSaveFile, whose commit comes last. The steps run in a fixed order and the first hard error ends
 * them, leaving its text in the error argument. Missing failure summaries are not a hard error:
 * they are logged and recorded in environment.json instead.
 */
#include "util/DiagnosticExport.h"

#include "common/ZipImpl.h"
#include "logging/Log.h"
#include "logging/QtBridge.h"
#include "logging/SaveFileCommit.h"
#include "logging/SliceFailureStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <exception>

namespace tes::log {

namespace {

// Bounds the memory for the copy to 1 MiB at a time, whatever the archive's size.
constexpr qint64 kCopyChunk = 1048576;

// A null failureError means complete; any other value, even an empty one, means incomplete. A
// "slice_diagnostics" entry already in the context is replaced.
bool writeEnvironment(const QString& staging, const QJsonObject& context, const QString& failureError,
                      QString& error)
{
    QJsonObject environment = context;
    QJsonObject status{{"status", failureError.isNull() ? "complete" : "incomplete"}};
    if (!failureError.isNull())
        status["error"] = failureError;
    environment["slice_diagnostics"] = status;
    const QByteArray bytes = QJsonDocument(environment).toJson(QJsonDocument::Indented);
    QFile file(staging + "/environment.json");
    // The flush brings a failed write, such as on a full disk, to light here while it can still be
    // reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool copyArchive(const QString& archivePath, QSaveFile& target, QString& error)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) {
        error = archive.errorString();
        return false;
    }
    while (!archive.atEnd()) {
        const QByteArray chunk = archive.read(kCopyChunk);
        if (archive.error() != QFileDevice::NoError) {
            error = archive.errorString();
            return false;
        }
        if (!tes::log::writeFully(target, chunk)) {
            error = target.errorString();
            return false;
        }
    }
    return true;
}

bool exportSteps(const QString& destination, const QJsonObject& context, QString& error)
{
    // Opened before the gathering starts, so a destination that cannot be written fails early. A
    // return without commit discards the partial data.
    QSaveFile target(QFileInfo(destination).absoluteFilePath());
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly)) {
        error = target.errorString();
        return false;
    }
    // Deleted with its contents when the function returns, whichever way it does.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        error = temp.errorString();
        return false;
    }
    const QString staging = temp.path() + "/Tessaro-diagnostics";
    std::string snapshotError;
    if (!snapshot(qt::path(staging), snapshotError)) {
        error = QString::fromUtf8(snapshotError.c_str());
        return false;
    }
    QString failureError;
    if (!tes::slice::exportSliceFailures(staging, failureError)) {
        // An empty but non-null text keeps the failure visible to writeEnvironment, which tests
        // isNull().
        if (failureError.isNull())
            failureError = "";
        formatted(Level::warning, "app", __FILE__, __LINE__,
                  "Failure summaries are incomplete during diagnostic export: {}", failureError.toStdString());
    } else {
        // Success must hand on a null string, even if the call left some text behind.
        failureError = QString();
    }
    if (!writeEnvironment(staging, context, failureError, error))
        return false;
    const QString archive = temp.path() + "/diagnostics.zip";
    if (ZipImpl().compress(staging.toStdString(), archive.toStdString(), "") != 0) {
        error = "Unable to compress the diagnostic snapshot.";
        return false;
    }
    if (!copyArchive(archive, target, error))
        return false;
    return tes::log::commitSaveFile(target, &error);
}

} // namespace

bool exportDiagnosticLogs(const QString& destination, const QJsonObject& context, QString& error)
{
    error.clear();
    const QString name = destination.trimmed();
    // section() returns the whole name when it has no dot, so a file called just "zip" would pass
    // the comparison; the contains test rejects it.
    if (name.isEmpty() || QFileInfo(name).fileName().section('.', -1).compare("zip", Qt::CaseInsensitive) != 0
        || !QFileInfo(name).fileName().contains('.')) {
        error = "Diagnostic logs must be saved as a .zip file.";
        return false;
    }
    // Turns exceptions into an error text so that none leaves the function.
    try {
        return exportSteps(destination, context, error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = "Unable to export diagnostic logs.";
    }
    return false;
}

} // namespace tes::log
