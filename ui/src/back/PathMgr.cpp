#include "back/PathMgr.h"

#include "logging/QtBridge.h"
#include "logging/PrivateTempDir.h"
#include "logging/RunFolder.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtDebug>

namespace {

// The shared /tmp would let another user pre-create or link a fixed
// ".Tessaro" there, so the temporary folder is a checked per-user one. When
// that is refused, a folder inside the private user folder takes its place.
QString privateTempDir(const QString& userDir)
{
    QString error;
    const QString dir = tes::log::privateTempPath(&error);
    if (!dir.isEmpty())
        return dir;
    const QString fallback = Utils::joinPath(userDir, QStringLiteral("tmp"));
    qWarning("Temporary folder refused (%s); using %s", qUtf8Printable(error), qUtf8Printable(fallback));
    QDir().mkpath(fallback);
    QFile::setPermissions(fallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return fallback;
}

} // namespace

PathMgr::PathMgr()
{
    appDir = QCoreApplication::applicationDirPath();
    const QString resources = QDir(appDir + QStringLiteral("/../Resources")).absolutePath();
    const QString home = QDir::homePath();
    userDir = Utils::joinPath(home, QStringLiteral(".Tessaro"));
    logDir = tes::log::qt::logDirectory();

    sliceProfileDir = Utils::joinPath(userDir, QStringLiteral("slice_profile"));
    dataDir = Utils::joinPath(resources, QStringLiteral("data"));
    docDir = Utils::joinPath(resources, QStringLiteral("doc"));
    engineExeDir = appDir;
    enginePath = Utils::joinPath(appDir, QStringLiteral("Ambrine"));
    engineDir = Utils::joinPath(resources, QStringLiteral("engine"));
    userFirmwareDir = Utils::joinPath(userDir, QStringLiteral("firmware"));
    homeDir = home;
    QDir().mkpath(userDir);
    tempDir = privateTempDir(userDir);
    helperDir = appDir;
    documentsDir = Utils::joinPath(home, QStringLiteral("Documents"), QStringLiteral("Tessaro"));
    booleanModulePath = QDir(appDir + QStringLiteral("/../Frameworks")).absolutePath() + QStringLiteral("/libmeshbool.so");
    documentsLogDir = Utils::joinPath(home, QStringLiteral("Documents"), QStringLiteral("Tessaro_Log"));
    fontDir = Utils::joinPath(resources, QStringLiteral("resource"), QStringLiteral("font"));
    modelDir = Utils::joinPath(resources, QStringLiteral("resource"), QStringLiteral("model"));
    standardModelDir = Utils::joinPath(resources, QStringLiteral("resource"), QStringLiteral("standard model"));
    voxelResultDir = Utils::joinPath(tempDir, QStringLiteral("VoxelResult"));

    for (const QString* dir : {&userDir, &sliceProfileDir, &tempDir, &documentsDir, &documentsLogDir, &voxelResultDir,
                               &userFirmwareDir})
        QDir().mkpath(*dir);
    // Each slice request works in a folder of its own in voxelResultDir; a
    // program that died (killed, crashed, its power cut) left its folder
    // there. Those of programs still running stay.
    tes::log::RunFolder::removeAbandoned(voxelResultDir);
}
