// The part list's refresh with 1,000 and 5,000 models on three trays, half of
// them in groups of two, beside a floor in the same run: the same names
// sorted with the same collator and set into as many reused labels, each of
// which gets a new text at every run. Then the
// array preview of 10 x 10 x 10 copies of a model of about 10k triangles:
// time and the process' peak memory. Between them, the complete-group
// analysis of the model colour panel over 5,000 picked models grouped ten
// levels deep, and undo and redo of one move with 1,000, 5,000 and 20,000
// models. Times are CPU time of the process (the machine may be shared).
//
// Run under Xvfb: xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/part_list_bench [list|undo]
// (an argument runs only the part list or only the undo figures).

#include "UndoScene.h"
#include "core/GraphMgr.h"
#include "task/TaskMgr.h"
#include "workspace/ModelSettingsDlg.h"
#include "workspace/PartListWgt.h"

#include <graph/ModelGroup.h>

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL 3.3 core context\n");
        return 1;
    }
    GraphMgr& g = GraphMgr::inst();
    TaskMgr::inst().init(QOpenGLContext::globalShareContext());

    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (int n : {1000, 5000}) {
        if (only == QLatin1String("undo"))
            break;
        if (!undobench::buildScene(n)) {
            std::fprintf(stderr, "cannot build the scene\n");
            return 1;
        }
        auto list = std::make_unique<PartListWgt>();
        list->resize(360, 800);
        list->updateList(); // creates the rows once
        // More runs make a profile of the refresh alone (perf record).
        const int runs = std::max(5, qEnvironmentVariableIntValue("PART_LIST_RUNS"));
        double start = cpuMs();
        for (int i = 0; i < runs; ++i)
            list->updateList();
        const double listMs = (cpuMs() - start) / runs;

        graph::ModelPtrs all;
        g.getAllModelList(all);
        QStringList names;
        for (const graph::ModelPtr& m : all)
            names << g.getModelName(m);
        std::vector<std::unique_ptr<QLabel>> labels;
        for (int i = 0; i < names.size(); ++i)
            labels.push_back(std::make_unique<QLabel>());
        QCollator collator;
        // A label keeps an equal text for free, so each run hands every label
        // the name of its neighbour one further on: every run does the same
        // real relabelling, however many runs there are. One run first, as
        // the list had its first refresh.
        const auto floorRun = [&](int shift) {
            QStringList sorted = names;
            std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
                return collator.compare(a, b) < 0;
            });
            const int count = int(sorted.size());
            for (int k = 0; k < count; ++k)
                labels[std::size_t(k)]->setText(sorted[(k + shift) % count]);
        };
        floorRun(0);
        start = cpuMs();
        for (int i = 0; i < runs; ++i)
            floorRun(i + 1);
        const double floorMs = (cpuMs() - start) / runs;
        std::printf("updateList %d models (%d rows): %.2f ms; floor %.2f ms; ratio %.2f (goal <= 3)\n", int(all.size()),
                    list->list()->count(), listMs, floorMs, floorMs > 0 ? listMs / floorMs : 0.0);
    }

    // 5,000 models in 100 chains of ten nested groups, five models at each level.
    if (only.isEmpty()) {
        graph::ModelPtrs all;
        g.getAllModelList(all);
        std::vector<std::shared_ptr<graph::ModelGroup>> chain;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i % 50 == 0) {
                chain.clear();
                for (int level = 0; level < 10; ++level) {
                    auto group = std::make_shared<graph::ModelGroup>("Level", level);
                    if (!chain.empty()) {
                        group->parent = chain.back();
                        chain.back()->childGroups.push_back(group);
                    }
                    chain.push_back(group);
                }
            }
            const auto& group = chain[(i % 50) / 5];
            group->childModels.push_back(all[i]);
            all[i]->setModelGroup(group);
        }
        const long groupsBefore = peakKb();
        const int runs = 5;
        QElapsedTimer timer;
        timer.start();
        std::size_t groups = 0;
        for (int i = 0; i < runs; ++i)
            groups = ModelSettingsDlg::completeSelectedGroups(all).size();
        std::printf("completeSelectedGroups %d models, ten levels: %.2f ms, %d groups, peak memory %ld MB "
                    "(before %ld MB)\n",
                    int(all.size()), double(timer.nsecsElapsed()) / 1e6 / runs, int(groups), peakKb() / 1024,
                    groupsBefore / 1024);
    }

    // Undo and redo of one move; the part list is gone, so this is the editing
    // core and the facade's signals alone.
    for (int n : {1000, 5000, 20000}) {
        if (only == QLatin1String("list"))
            break;
        if (!undobench::buildScene(n)) {
            std::fprintf(stderr, "cannot build the scene\n");
            return 1;
        }
        graph::ModelPtrs all;
        g.getAllModelList(all);
        g.setPickedModel({all.back()});
        g.movePickedModel(1.0f, 0.0f, 0.0f);
        QCoreApplication::processEvents();
        const int runs = 5;
        double undoMs = 0;
        double redoMs = 0;
        for (int i = 0; i < runs; ++i) {
            double start = cpuMs();
            g.undoEdit();
            undoMs += cpuMs() - start;
            start = cpuMs();
            g.redoEdit();
            redoMs += cpuMs() - start;
        }
        std::printf("undo of one move %d models: %.2f ms (%.2f us per model); redo %.2f ms (%.2f us per model)\n",
                    int(all.size()), undoMs / runs, undoMs / runs * 1e3 / double(all.size()), redoMs / runs,
                    redoMs / runs * 1e3 / double(all.size()));
    }

    if (!only.isEmpty())
        return 0;
    // The array preview of a model of about 10k triangles.
    g.newProj();
    g.projNewTrays("Tray");
    graph::ModelPtrs bunny;
    if (!undobench::loadOne(QStringLiteral(TES_SOURCE_DIR "/tests/data/stl/prusa-shapes/bunny.stl"), bunny))
        return 1;
    g.setPickedModel(bunny);
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    g.arrayPickedModel(10, 10, 10, 1.0f, 1.0f, 1.0f, true);
    const double previewMs = double(timer.nsecsElapsed()) / 1e6;
    g.clearPreviewModel();
    std::printf("array preview 10^3 copies: %.1f ms, peak memory %ld MB (before %ld MB)\n", previewMs,
                peakKb() / 1024, before / 1024);
    return 0;
}
