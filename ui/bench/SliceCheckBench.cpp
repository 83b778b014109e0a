// The archive check of a finished slice: checkSliceResult over 2,000 layer
// archives of a real slice beside `unzip -tq` of the same files, in one run.
// The archives come from the engine's run on the shipped example (or from a
// folder given as the first argument), copied round to 2,000 layers.
#include "print/SliceOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// The copy loop, the task file's layers= line and the unzip loop share this count, so the three
// stay in step.
constexpr int kLayers = 2000;

bool runEngine(const QString& out)
{
    const QString res = TES_RESOURCES_DIR;
    QProcess engine;
    // The engine's error output goes straight to the bench's own, so its messages show when a run
    // fails.
    engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    engine.start(QStringLiteral(TES_RUNTIME_DIR "/Ambrine"),
                 {"-C", res + "/engine/ambrine.cfg", "-M", "file:" + res + "/example/frustum.stl", "-O", out, "--rgb",
                  res + "/engine/rgb.icm", "--cmyk", res + "/engine/cmyk.icc", "--table", res + "/engine/toneTable.txt",
                  "--colorbin", res + "/engine/rgb_cmyk.bin"});
    // -1 waits without a time limit; an engine that cannot be started makes the wait return false.
    return engine.waitForFinished(-1) && engine.exitCode() == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    // A folder given as argument is only read and skips the engine run; otherwise the output lands
    // in the temporary directory, which is removed on return.
    QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : root.filePath("engine");
    if (argc <= 1) {
        QDir().mkpath(source);
        if (!runEngine(source)) {
            std::fprintf(stderr, "the engine run failed\n");
            return 1;
        }
    }
    const QStringList real = QDir(source).entryList({"cm-*.zip"}, QDir::Files);
    if (real.isEmpty()) {
        std::fprintf(stderr, "no layer archives in %s\n", qPrintable(source));
        return 1;
    }
    const QString folder = root.filePath("bench_1700000000");
    QDir().mkpath(folder);
    qint64 bytes = 0;
    for (int n = 0; n < kLayers; ++n) {
        const QString to = folder + QString("/cm-%1.zip").arg(n);
        // The index wraps round: with 150 real archives, layer 151 is a copy of real[1]. The list
        // is sorted by name, so cm-10 comes before cm-2, and layer numbers need not match their
        // source's.
        QFile::copy(source + "/" + real[n % real.size()], to);
        bytes += QFileInfo(to).size();
    }
    // The task file stands beside the layer folder, under the same base name.
    QFile task(root.filePath("bench_1700000000.tsk"));
    task.open(QIODevice::WriteOnly);
    task.write(QByteArray("[printtask]\ntaskId=bench\nlayers=") + QByteArray::number(kLayers) + "\n");
    task.close();

    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool ok = SliceOutput::checkSliceResult(folder, {}, error);
    const qint64 checkMs = timer.elapsed();

    timer.restart();
    int unzipFailures = 0;
    // A non-zero result adds one; QProcess::execute returns a negative value when unzip cannot
    // start or crashes, so that counts too.
    for (int n = 0; n < kLayers; ++n)
        unzipFailures += QProcess::execute("unzip", {"-tqq", folder + QString("/cm-%1.zip").arg(n)}) != 0;
    const qint64 unzipMs = timer.elapsed();

    std::printf("archives: %d (%d real ones from the engine), %.1f MiB\n", kLayers, int(real.size()),
                double(bytes) / 1048576.0);
    std::printf("checkSliceResult: %lld ms (%s)\n", static_cast<long long>(checkMs), ok ? "valid" : qPrintable(error));
    std::printf("unzip -tq, one process per archive: %lld ms (%d failures)\n", static_cast<long long>(unzipMs),
                unzipFailures);
    // The floor of 1 ms keeps the division defined. 300 ms against 600 ms prints 0.50.
    std::printf("ratio: %.2f (goal within 2x)\n", double(checkMs) / double(std::max<qint64>(1, unzipMs)));
    // Only the check's verdict sets the exit code; unzip failures and a missed goal are just
    // printed.
    return ok ? 0 : 1;
}
