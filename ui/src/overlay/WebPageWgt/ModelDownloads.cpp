/*
 * Handles downloaded files on disk in the steps around an "open" download. limitDownloadOpenFolder
 * first thins the folder out, prepareOpenPath then unpacks an archive or passes a plain file
 * through, and chooseModelFiles picks the loadable files from the path it returned. The functions
 * share no state, but the first two must agree on how an extraction folder is named.
 */
#include "overlay/WebPageWgt/ModelDownloads.h"

#include "back/PathMgr.h"
#include "util/Utils.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace modeldownload {

QString downloadsFolder()
{
    return PathMgr::inst().tempDir + QDir::separator() + QStringLiteral("Downloads");
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void printTimed(const char* what)
{
    const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    std::printf("%s: %s\n", what, now.constData());
    std::fflush(stdout);
}

void limitDownloadOpenFolder(const QString& folder)
{
    constexpr int kKept = 10;
    const QDir dir(folder);
    // QDir::Time puts the newest first. With 12 files the loop below removes index 11, then 10,
    // and stops; with 10 or fewer it does not run.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    std::printf("files size: %d\n", int(files.size()));
    for (int i = int(files.size()) - 1; i >= kKept; --i) {
        const QFileInfo& entry = files[i];
        const QString path = folder + QDir::separator() + entry.fileName();
        std::printf("filePath: %s\n", path.toUtf8().constData());
        if (QFileInfo::exists(path) && !QFile::remove(path))
            std::printf("remove file failed: %s\n", path.toUtf8().constData());
        // Drops the last suffix only: "a.b.zip" gives "a.b". prepareOpenPath names its folder by
        // the same rule, and the two must change together or old extractions stay behind.
        const QString base = entry.completeBaseName();
        std::printf("baseName: %s\n", base.toUtf8().constData());
        const QString extracted = folder + QDir::separator() + base;
        const QFileInfo extractedInfo(extracted);
        // Only a real folder of an earlier extraction, never through a link.
        if (extractedInfo.isDir() && !extractedInfo.isSymLink()) {
            std::printf("remove all dir file: %s\n", extracted.toUtf8().constData());
            QDir(extracted).removeRecursively();
        }
    }
    std::fflush(stdout);
}

QString prepareOpenPath(const QString& folder, const QString& fileName)
{
    const QFileInfo file(fileName);
    if (file.suffix().toLower() != QLatin1String("zip"))
        return folder + QDir::separator() + fileName;
    const QString target = folder + QDir::separator() + file.completeBaseName();
    QDir().mkpath(target);
    if (!Utils::decompressSlice(folder + QDir::separator() + fileName, target, false)) {
        qWarning().noquote() << "[ModelRecommend] download extraction failed:" << fileName;
        return QString();
    }
    return target;
}

QStringList chooseModelFiles(const QString& path, const QStringList& extensions)
{
    const QFileInfo info(path);
    QStringList found;
    if (info.isFile()) {
        found << info.filePath();
    } else if (info.isDir()) {
        const QDir root(path);
        QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileName().startsWith(QLatin1String("._")))
                continue;
            // Tests the path relative to the root, so a "__MACOSX" folder above the root does not
            // shut out every file.
            if (root.relativeFilePath(file).split(QLatin1Char('/')).contains(QLatin1String("__MACOSX")))
                continue;
            found << file;
        }
    }
    QStringList chosen;
    for (const QString& file : found) {
        // The suffix is lower-cased but the list is not, so its entries must be lower case and
        // without a dot.
        if (extensions.contains(QFileInfo(file).suffix().toLower()))
            chosen << file;
    }
    return chosen;
}

} // namespace modeldownload
