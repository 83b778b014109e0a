// Whole engine run on a generated 1M-triangle vertex-coloured mesh: wall time,
// peak memory of the engine process and its stage lines.

#include "JobFile.h"

#include "common/ConfigParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>

using namespace enginetest;

namespace {

// A UV ellipsoid of rings x segments quads (two triangles each, fans at the
// poles), 40 x 40 x 8 mm in the middle of the tray, coloured by position.
JobMesh colouredEllipsoid(int rings, int segments)
{
    // Vertices and colours are pushed in pairs, so one index serves both lists; the face table
    // below depends on that pairing.
    JobMesh m;
    const double pi = std::acos(-1.0);
    const float cx = 90, cy = 60, rx = 20, rz = 4;
    m.vertices.push_back({cx, cy, 0});
    m.colors.push_back(0xff0000ffu);
    for (int r = 1; r < rings; ++r) {
        const double phi = pi * r / rings; // from the bottom pole
        for (int s = 0; s < segments; ++s) {
            const double th = 2 * pi * s / segments;
            const float x = cx + rx * float(std::sin(phi) * std::cos(th));
            const float y = cy + rx * float(std::sin(phi) * std::sin(th));
            const float z = rz - rz * float(std::cos(phi));
            m.vertices.push_back({x, y, z});
            // Maps -1..1 to 0..255: -1 gives 0, 0 gives lround(127.5) = 128, 1 gives 255. The cast
            // to an unsigned 32-bit value comes before the shifts that pack the bytes, and the top
            // byte is fixed at 0xff.
            const auto c = [](double v) { return uint32_t(std::lround(127.5 + 127.5 * v)); };
            m.colors.push_back(c(std::cos(th)) | c(std::sin(th)) << 8 | c(std::cos(phi)) << 16 | 0xff000000u);
        }
    }
    m.vertices.push_back({cx, cy, 2 * rz});
    m.colors.push_back(0xffff0000u);
    const int top = int(m.vertices.size()) - 1;
    // Index of column s on ring r, for r from 1 to rings - 1; index 0 is the bottom pole. The
    // modulo closes the seam: with 1002 segments at(2, 1002) is 1003, the same vertex as at(2, 0).
    const auto at = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    JobGroup g;
    g.materialType = 1;
    for (int s = 0; s < segments; ++s)
        g.faces.push_back({0, at(1, s + 1), at(1, s)});
    // There are rings - 1 rings between the poles, hence rings - 2 bands of quads.
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            g.faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            g.faces.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    for (int s = 0; s < segments; ++s)
        g.faces.push_back({top, at(rings - 1, s), at(rings - 1, s + 1)});
    // The colour indices can be a plain copy of the faces, since colour i belongs to vertex i.
    g.colorIdx = g.faces;
    m.groups.push_back(g);
    return m;
}

std::string configText()
{
    Ambrine::slicer_config_t cfg;
    Ambrine::ConfigParser parser(Ambrine::Variant::Engine);
    // The defaults go in first, so that the layer height set next is not overwritten.
    parser.set_default(cfg);
    cfg.precision.layerHeight = 0.1f;
    std::ostringstream out;
    parser.save(out, cfg);
    return out.str();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    // Gives 499 * 1002 + 2 = 500,000 vertices and 2 * 1002 * 499 = 999,996 triangles.
    const JobMesh mesh = colouredEllipsoid(500, 1002);
    std::printf("mesh: %zu triangles, %zu vertices\n", mesh.groups[0].faces.size(), mesh.vertices.size());
    const QString job = dir.filePath("bench.prx");
    {
        // The inner scope closes the file, and so flushes it, before the engine is started on it.
        QFile f(job);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(jobFile(configText(), {JobEntry{}}, {mesh}));
    }
    const QString out = dir.filePath("out");
    if (mkdir(out.toLocal8Bit().constData(), 0700) != 0)
        return 1;
    const std::string res = TES_RESOURCES_DIR "/engine/";
    // The console log lies beside the output folder, inside the temporary directory, so it has to
    // be read before main returns and the directory is removed.
    const std::string jobPath = job.toStdString(), outPath = out.toStdString(), log = outPath + ".console";
    const std::string args[] = {AMBRINE_PROGRAM, "-X", jobPath, "-O", outPath, "--rgb", res + "rgb.icm",
                                "--cmyk", res + "cmyk.icc", "--table", res + "toneTable.txt", "--colorbin",
                                res + "rgb_cmyk.bin"};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        // 13 arguments and the null pointer execv needs at the end; a new option means changing
        // the array size, the loop bound and the null's index together.
        char* argv[14];
        for (int i = 0; i < 13; ++i)
            argv[i] = const_cast<char*>(args[i].c_str());
        argv[13] = nullptr;
        execv(argv[0], argv);
        // Reached only when execv fails. _exit leaves the child's copy of the parent's stdio
        // buffer unwritten, and the parent then reports exit 127.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this one child, so the bench's own mesh building stays out of the
    // CPU and memory figures.
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A run ended by a signal has no exit code and is shown as -1. ru_maxrss is in kilobytes on
    // Linux, hence the division by 1024.
    std::printf("engine run: exit %d, %.2f s wall, %.2f s cpu, peak memory %.1f MB\n",
                WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
                double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                double(usage.ru_maxrss) / 1024.0);
    QFile console(QString::fromStdString(log));
    if (console.open(QIODevice::ReadOnly))
        for (const QByteArray& line : console.readAll().split('\n'))
            if (line.contains("finished!") || line.startsWith("slice layers:"))
                std::printf("  %s\n", line.constData());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
