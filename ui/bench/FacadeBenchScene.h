#pragma once
// What the facade benchmarks share: the 3D view's OpenGL context current on
// an offscreen surface, and a tray filled with an array of small boxes.

#include "core/GraphMgr.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdio>

struct FacadeBenchScene
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    graph::ModelPtrs all;

    // False (with a message) when the context or the box cannot be had.
    bool set(float scale, int columns, int rows, float gap)
    {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setDepthBufferSize(24);
        format.setStencilBufferSize(8);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        context.setShareContext(QOpenGLContext::globalShareContext());
        if (!context.create() || !context.makeCurrent(&surface)) {
            std::fprintf(stderr, "no OpenGL 3.3 core context\n");
            return false;
        }
        GraphMgr& g = GraphMgr::inst();
        g.newProj();
        g.projNewTrays("Tray");
        graph::ModelPtrs models;
        const QString path = QStringLiteral(TES_SOURCE_DIR "/tests/data/stl/prusa-shapes/box.stl");
        if (g.loadModel(path, models, false, false, nullptr, nullptr) != 0 || models.empty()) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
            return false;
        }
        QCoreApplication::processEvents();
        g.setPickedModel(models);
        g.scalePickedModel(scale, scale, scale);
        g.arrayPickedModel(columns, rows, 1, gap, gap, 1.0f, false);
        g.getModelList(all);
        return true;
    }
};
