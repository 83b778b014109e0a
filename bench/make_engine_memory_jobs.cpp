// Writes the jobs of bench/engine_memory_limits.sh into a folder: many small
// vertex-coloured spheres, a textured plate and a dense STL, all centred on
// the raster, the job files with the given engine profile.
//
//   make_engine_memory_jobs <profile> <folder>

#include "MemoryJobs.h"

#include <QFile>

#include <cstdio>

using namespace enginetest;

namespace {

bool save(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <profile> <folder>\n", argv[0]);
        return 2;
    }
    QFile profile(QString::fromLocal8Bit(argv[1]));
    if (!profile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::string config = profile.readAll().toStdString();
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (qEnvironmentVariableIsSet("SMALL")) {
        return save(folder + "/spheres.prx", spheresJob(smallRasterProfile(config), 12, 0, 6, 9)) &&
                       save(folder + "/dense.cfg", QByteArray::fromStdString(smallRasterProfile(config, "0.015"))) &&
                       save(folder + "/dense.stl", bumpyEllipsoidStl(30, 20, 12, 250, 2400))
                   ? 0
                   : 1;
    }
    // 48 coloured and 6 solid 6 mm spheres of 1,280 faces, 15 mm apart.
    const bool ok = save(folder + "/spheres.prx", spheresJob(config, 48, 6, 6, 15)) &&
                    save(folder + "/plate.prx", texturedPlateJob(config, 170, 110, 2, 512)) &&
                    // 2 x 1,199 x 1,000 faces: 2.4 M, 73 x 52 x 12 mm.
                    save(folder + "/dense.stl", bumpyEllipsoidStl(73, 52, 12, 1200, 1000));
    if (!ok) {
        std::fprintf(stderr, "cannot write the jobs into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
