#include "WorkerSupport.h"

#include "meshkernel/MeshBooleanKernel.h"

#include <QElapsedTimer>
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

WorkerResult runWorker(const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(workerProgram(), arguments);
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

repairwire::Mesh readStl(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    repairwire::Mesh mesh;
    std::uint32_t count = 0;
    if (bytes.size() >= 84)
        std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() >= 84 && bytes.size() == 84 + std::size_t{count} * 50) {
        for (std::uint32_t t = 0; t < count; ++t) {
            const char* facet = bytes.data() + 84 + std::size_t{t} * 50 + 12;
            for (int k = 0; k < 9; ++k) {
                float v;
                std::memcpy(&v, facet + 4 * k, 4);
                mesh.positions.push_back(v);
            }
        }
    } else {
        std::istringstream text(bytes);
        std::string word;
        while (text >> word) {
            if (word != "vertex")
                continue;
            float x, y, z;
            text >> x >> y >> z;
            mesh.positions.insert(mesh.positions.end(), {x, y, z});
        }
    }
    for (std::uint32_t i = 0; i < mesh.positions.size() / 3; ++i)
        mesh.indices.push_back(i);
    return mesh;
}

void writeStl(const repairwire::Mesh& mesh, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    char header[80] = {};
    out.write(header, 80);
    const std::uint32_t count = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (std::uint32_t t = 0; t < count; ++t) {
        const float normal[3] = {0, 0, 0};
        out.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            out.write(reinterpret_cast<const char*>(mesh.positions.data() + 3 * mesh.indices[3 * t + k]), 12);
        const std::uint16_t attribute = 0;
        out.write(reinterpret_cast<const char*>(&attribute), 2);
    }
}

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

double field(const QString& line, const QString& name)
{
    const QRegularExpression value(QStringLiteral("\\b%1=([^ ]+)").arg(QRegularExpression::escape(name)));
    const auto match = value.match(line);
    if (!match.hasMatch())
        throw std::runtime_error("no field " + name.toStdString() + " in: " + line.toStdString());
    return match.captured(1).toDouble();
}

} // namespace tolviktest
