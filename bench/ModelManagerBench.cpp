// Model manager figures: the minimum-projection search (1296 footprints) on
// a real model; the worker inspection (checkModelErr's road) of a generated
// 1M-triangle STL beside admesh's check of the same file; the worker repair
// through the adapter beside Tolvik run directly on the same wire file.
//
// Usage: modelmgr_bench [triangles]   (default 1000000)
// Goals: inspection at most 3x admesh; adapter at most 1.15x Tolvik direct.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ModelManagerImpl.h"
#include "RepairPipelineAdapter.h"
#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/RenderMesh.h"
#include "logging/PrivateTempDir.h"
#include "tolvikwire/RepairWire.h"

namespace {

double seconds(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Gives null on a nonzero load code, an empty list or a first model that is not a mesh; further
// models in the file are ignored.
std::shared_ptr<graph::MeshModel> loadOne(graph::ModelManager& mgr, const QString& path)
{
    std::vector<graph::ModelPtr> models;
    bool isError = false;
    if (mgr.loadModel(models, isError, path, nullptr, nullptr, 0, 100, {}) != 0 || models.empty())
        return nullptr;
    return std::dynamic_pointer_cast<graph::MeshModel>(models.front());
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the Tolvik step, since applicationDirPath needs an application instance.
    QCoreApplication app(argc, argv);
    const long triangles = argc > 1 ? std::atol(argv[1]) : 1000000;
    graph::ModelManager* const mgr = graph::GraphFactory().createModelManager();
    // Loading goes through the interface, while the two timed calls, rotModel2MinProjection and
    // checkVdbModel, go through the implementation class.
    auto* impl = dynamic_cast<graph::ModelManagerImpl*>(mgr);

    // 1. Minimum projection over the rotation grid.
    if (auto bunny = loadOne(*mgr, QStringLiteral(TES_TEST_DATA_DIR "/stl/prusa-shapes/bunny.stl"))) {
        // Started after loadOne, so reading the STL is not part of the figure.
        QElapsedTimer t;
        t.start();
        impl->rotModel2MinProjection({bunny}, 0, 100, nullptr, nullptr);
        std::printf("rotModel2MinProjection bunny (%llu facets, 1296 footprints): %.3f s\n",
                    static_cast<unsigned long long>(bunny->getModelMesh()->facetCount()), seconds(t));
    }

    std::string error;
    const auto base = tes::log::privateTempDir(error);
    // QTemporaryDir replaces the X run with random letters and deletes the directory with all its
    // files when main returns, on the early returns too.
    QTemporaryDir dir(QString::fromStdString((base / "modelmgr-bench-XXXXXX").string()));
    const QString stl = dir.filePath("ellipsoid.stl");
    // execute blocks until the generator ends; a failed start or a crash gives a negative code, so
    // one test covers every failure.
    if (QProcess::execute(QStringLiteral(TES_MAKE_BENCH_MESH), {QString::number(triangles), stl}) != 0) {
        std::printf("could not generate the mesh\n");
        return 1;
    }
    auto model = loadOne(*mgr, stl);
    if (!model)
        return 1;
    // Counts the loaded mesh rather than echoing the argument, so the log shows the size really
    // measured.
    std::printf("mesh: %llu facets\n", static_cast<unsigned long long>(model->getModelMesh()->facetCount()));

    // 2. The worker inspection beside admesh.
    {
        QElapsedTimer t;
        t.start();
        const bool ok = impl->checkVdbModel(model, graph::RepairOptions(), false);
        // Taken before the stored result is fetched, so the figure covers the check alone.
        const double ours = seconds(t);
        graph::VdbDiagnoseResult r;
        model->getVdbCheckResult(r);
        std::printf("inspection (checkModelErr road): %.3f s ok=%d holes=%d intersections=%d overlaps=%d\n", ours,
                    ok ? 1 : 0, r.holes, r.intersections, r.overlaps);
        const QString admesh = QStandardPaths::findExecutable(QStringLiteral("admesh"));
        if (!admesh.isEmpty()) {
            // Starts before the process does, so admesh's time includes its launch and its own
            // reading of the STL, which our model already has in memory.
            QElapsedTimer a;
            a.start();
            QProcess p;
            p.start(admesh, {stl});
            // -1 lifts the default limit of 30 s, which a large mesh could exceed and so cut the
            // figure short.
            p.waitForFinished(-1);
            const double theirs = seconds(a);
            // With 6 s for ours and 2 s for admesh this prints 3.00x, just at the goal. The goals
            // are only printed; the exit code does not depend on them.
            std::printf("admesh check: %.3f s\nratio inspection/admesh: %.2fx (goal <= 3x)\n", theirs,
                        ours / theirs);
        } else {
            std::printf("admesh not installed: run bench/compare_admesh.sh\n");
        }
    }

    // 3. The adapter beside Tolvik on the same wire file.
    {
        std::shared_ptr<graph::RenderMesh> repaired;
        QElapsedTimer t;
        t.start();
        const int code = graph::repairWithVelmora(model, repaired, nullptr, nullptr, graph::RepairOptions());
        const double ours = seconds(t);
        std::printf("repairWithVelmora: %.3f s code=%d\n", ours, code);

        // Flattening the mesh and writing the wire file fall between the two timers, so the direct
        // figure holds the Tolvik process alone.
        repairwire::Mesh wire;
        const auto& v = model->getModelMesh()->vertices();
        // Three values per vertex in vertex order, so facet index i finds its x at positions[3 *
        // i].
        for (const auto& p : v)
            wire.positions.insert(wire.positions.end(), {p.x, p.y, p.z});
        wire.indices = model->getModelMesh()->allFacets();
        const QString in = dir.filePath("input.mesh"), out = dir.filePath("output.mesh");
        {
            // The inner scope matters: the stream goes first, then the file is flushed and closed,
            // before Tolvik opens it.
            QFile f(in);
            f.open(QIODevice::WriteOnly);
            QDataStream s(&f);
            // Set before the first write, because QDataStream's encoding depends on the version
            // and the reader must use the same one.
            s.setVersion(repairwire::streamVersion);
            wire.stream(s, false);
        }
        QElapsedTimer d;
        d.start();
        // Allows 30 minutes and 4 GiB. The cancel file is only named here; this benchmark never
        // creates it.
        const int direct = QProcess::execute(QCoreApplication::applicationDirPath() + "/Tolvik",
                                             {in, out, "--timeout-ms", "1800000", "--cancel-file",
                                              dir.filePath("cancel"), "--memory-budget-bytes", "4294967296"});
        const double theirs = seconds(d);
        std::printf("Tolvik direct: %.3f s code=%d\nratio adapter/direct: %.2fx (goal <= 1.15x)\n", theirs, direct,
                    ours / theirs);
    }
    return 0;
}
