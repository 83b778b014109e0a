// Packs and unpacks 100 MB of layer-like files with ZipImpl and with the
// zip/unzip programs on the same files in the same run, and prints both
// times and their ratio (goal: ZipImpl at most 1.5 times the programs).
#include "common/ZipImpl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kFiles = 100;
constexpr int kFileBytes = 1 << 20;
constexpr int kRounds = 3;

// Halftoned layer data: blank margins around a band of sparse dither values.
QByteArray layerBytes(int seed)
{
    QByteArray bytes(kFileBytes, '\0');
    // The file number alters the start value, so the files differ from each other but come out the
    // same in each run.
    unsigned state = 2166136261u ^ unsigned(seed);
    const int row = 5102;
    for (int i = 0; i < kFileBytes; ++i) {
        const int x = i % row;
        // With a row of 5102 bytes, columns 1275 to 3826 carry data and the rest stay zero. The
        // generator does not advance in the margins.
        if (x < row / 4 || x > row * 3 / 4)
            continue;
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        const unsigned r = state >> 24;
        // Values below 160 of 256 become zero, which makes the band sparse; 200 (0xC8) becomes 8.
        bytes[i] = char(r < 160 ? 0 : (r & 0x0F));
    }
    return bytes;
}

// The fastest round counts, as other work on the machine can only slow a round down. One failed
// round ends the measurement with -1, which main turns into exit code 1.
double bestSeconds(const std::function<bool()>& work)
{
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) {
            std::fprintf(stderr, "run failed\n");
            return -1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool runProgram(const QString& program, const QStringList& args, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    // Waits without a time limit. A program that cannot be started makes waitForFinished return
    // false, so it counts as a failed run.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void printRow(const char* what, double ours, double theirs)
{
    std::printf("%-8s ZipImpl %7.3f s   program %7.3f s   ratio %.2f (goal <= 1.50)\n", what, ours, theirs,
                ours / theirs);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir().mkpath(root + "/layers");
    for (int i = 0; i < kFiles; ++i) {
        QFile f(root + QStringLiteral("/layers/cm-%1.tzl").arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write(layerBytes(i)) != kFileBytes)
            return 1;
    }
    const std::string layers = (root + "/layers").toStdString();
    Ambrine::ZipImpl zip;

    const double packOurs = bestSeconds([&] { return zip.compress(layers, (root + "/ours.zip").toStdString(), "") == 0; });
    const double packTheirs = bestSeconds([&] {
        // zip updates an archive that already exists, so the old one must go for each round to
        // pack from scratch.
        QFile::remove(root + "/theirs.zip");
        return runProgram("zip", {"-qr", root + "/theirs.zip", "layers"}, root);
    });
    // Both unpackers read the archive made by the zip program, so this has to come after its
    // packing. Clearing the output folder is inside the timing on both sides.
    const double unpackOurs = bestSeconds([&] {
        QDir(root + "/out1").removeRecursively();
        QDir().mkpath(root + "/out1");
        return zip.uncompress((root + "/theirs.zip").toStdString(), (root + "/out1").toStdString(), "") == 0;
    });
    const double unpackTheirs = bestSeconds([&] {
        QDir(root + "/out2").removeRecursively();
        QDir().mkpath(root + "/out2");
        return runProgram("unzip", {"-qo", root + "/theirs.zip", "-d", root + "/out2"}, root);
    });

    std::printf("zip of %d layer files, %d MB in all (best of %d)\n", kFiles, kFiles * kFileBytes >> 20, kRounds);
    std::printf("archive sizes: ZipImpl %lld bytes, zip %lld bytes\n", QFile(root + "/ours.zip").size(),
                QFile(root + "/theirs.zip").size());
    printRow("pack", packOurs, packTheirs);
    printRow("unpack", unpackOurs, unpackTheirs);
    // A ratio above the goal is printed but does not fail the run.
    return packOurs < 0 || packTheirs < 0 || unpackOurs < 0 || unpackTheirs < 0 ? 1 : 0;
}
