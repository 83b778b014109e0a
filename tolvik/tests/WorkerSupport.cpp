/*
 * Starts the worker, or a launcher in its place, as a child process and collects its output, and
 * has meshes judged by the admesh program and by CGAL. runWorker blocks until the child ends or is
 * killed; lineOf and field then pick single values out of text such as the output it returns.
 */
#include "WorkerSupport.h"

#include "meshkernel/MeshBooleanKernel.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolviktest {

QString workerProgram()
{
    return QStringLiteral(TES_RUNTIME_DIR "/Tolvik");
}

// A child that does not start gives the default result, with finished false and exit code -1. One
// killed at the limit also gets -1, but keeps the output read until then.
WorkerResult runWorker(const QStringList& arguments, int timeoutMs, const QString& launcher,
                       const QStringList& environment)
{
    QProcess process;
    if (!environment.isEmpty()) {
        // Setting an environment replaces the inherited one, so the entries go on top of a copy.
        // "A=b=c" sets A to "b=c".
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        process.setProcessEnvironment(env);
    }
    QElapsedTimer timer;
    timer.start();
    process.start(launcher.isEmpty() ? workerProgram() : launcher, arguments);
    WorkerResult result;
    if (!process.waitForStarted(30000))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.elapsedMs = timer.elapsed();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Overwrites check.stl in the scratch folder. The pattern takes the first number after the colon;
// -1 means no report in time or no such line in it.
int admeshDisconnectedFacets(const repairwire::Mesh& mesh, const std::string& scratchFolder)
{
    const std::string path = scratchFolder + "/check.stl";
    writeStl(mesh, path);
    QProcess admesh;
    admesh.start("admesh", {"--exact", QString::fromStdString(path)});
    if (!admesh.waitForFinished(120000))
        return -1;
    const QString report = QString::fromUtf8(admesh.readAllStandardOutput());
    const QRegularExpression total("Total disconnected facets\\s*:\\s*(\\d+)");
    const auto match = total.match(report);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool cgalClosedSolid(const repairwire::Mesh& mesh)
{
    meshkernel::BooleanOperand operand;
    operand.points = mesh.positions.data();
    operand.pointCount = mesh.positions.size() / 3;
    operand.triangles = mesh.indices.data();
    operand.triangleCount = mesh.indices.size() / 3;
    return meshkernel::checkClosedSolid(operand) == meshkernel::BooleanStatus::Ok;
}

QString lineOf(const QString& out, const QString& key)
{
    for (const QString& line : out.split('\n'))
        if (line.startsWith(key + ' ') || line == key)
            return line;
    return {};
}

// The word boundary keeps "n" from matching inside "min=2". A missing field throws, so it cannot
// pass for a zero.
double field(const QString& line, const QString& name)
{
    const QRegularExpression value(QStringLiteral("\\b%1=([^ ]+)").arg(QRegularExpression::escape(name)));
    const auto match = value.match(line);
    if (!match.hasMatch())
        throw std::runtime_error("no field " + name.toStdString() + " in: " + line.toStdString());
    return match.captured(1).toDouble();
}

} // namespace tolviktest
