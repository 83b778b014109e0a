// Whole-file repair: each model's source file goes through the repair
// library and comes back as a GLB beside the others in a chosen folder.

#include "ModelManagerImpl.h"

#include <cstdio>
#include <set>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "ModelManagerErrors.h"

#include "common/LibraryEntry.h"

namespace graph {
namespace {

using RepairFile = int (*)(const char* inputPath, const char* outputPath);

// The repair library's whole-file repair, the only call the program makes to
// it: loaded on the first repair, so a start of the program (or of a test)
// does not load and relocate the library and OpenVDB behind it.
int repairFile(const char* inputPath, const char* outputPath)
{
    static const auto repair =
        reinterpret_cast<RepairFile>(common::libraryEntry("libHalvane.so", "halvane_repair"));
    return repair ? repair(inputPath, outputPath) : -1;
}

} // namespace

int ModelManagerImpl::repairVDB(const std::vector<ModelPtr>& models, const QString& folder, brarepair::RepairCB cb,
                                void* user)
{
    return runGuarded([&] {
        // A file listed twice is repaired once.
        std::vector<std::string> files;
        std::set<std::string> seen;
        for (const auto& f : getModelsFileName(models))
            if (seen.insert(f).second)
                files.push_back(f);
        if (files.empty())
            return 0;
        const std::size_t n = files.size();
        std::set<QString> written;
        for (std::size_t i = 1; i <= n; ++i) {
            const QString source = QString::fromStdString(files[i - 1]);
            const QString fileName = QFileInfo(source).fileName();
            const QString base = fileName.left(fileName.indexOf('.') < 0 ? fileName.size() : fileName.indexOf('.'));
            const QString stem = folder + QDir::separator() + base + QStringLiteral("_fixed");
            // Two sources with one base name must not overwrite each other.
            QString output = stem + QStringLiteral(".glb");
            for (int k = 2; written.count(output) != 0; ++k)
                output = stem + QStringLiteral("_%1.glb").arg(k);
            written.insert(output);
            const int after = static_cast<int>(100.0f * static_cast<float>(i) / static_cast<float>(n));
            if (QFileInfo::exists(output) && !QFile::remove(output)) {
                std::printf("remove file failed: %s\n", output.toUtf8().constData());
                std::fflush(stdout);
                if (cb)
                    cb(after, user);
                continue;
            }
            if (cb)
                cb(static_cast<int>(30.0f * static_cast<float>(i) / static_cast<float>(n)), user);
            std::printf("======\n");
            QElapsedTimer clock;
            clock.start();
            const int status = repairFile(QFile::encodeName(source).constData(),
                                          QFile::encodeName(output).constData());
            std::printf("fix time: %.3f\n", static_cast<double>(static_cast<float>(clock.elapsed()) * 0.001f));
            if (status != 0)
                std::printf("%s repair error: %d\n", source.toUtf8().constData(), status);
            std::fflush(stdout);
            if (cb)
                cb(after, user);
        }
        return 0;
    });
}

} // namespace graph
