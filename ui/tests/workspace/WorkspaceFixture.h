#pragma once

// Shared set-up of the workspace tests: the real graph facade with an
// OpenGL 3.3 core context of the application's share group current, as in
// the 3D view, and models written and loaded the way a load task does.

#include "core/GraphMgr.h"
#include <ViewContext.h>

#include <graph/Model.h>

#include <QOpenGLContext>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace wstest {

using uitest::ViewContext;

ViewContext& view();

// A fresh project with one tray and a 640 x 480 viewport.
void resetScene();

// A binary STL box from (x0, y0, z0) with the given extents.
QString writeBox(const QString& path, float sx, float sy, float sz, float x0 = 0, float y0 = 0, float z0 = 0);
// A closed binary STL sphere of the given diameter standing on z = 0 at
// (cx, cy): `segments` around, `rings` from pole to pole, 2 * segments *
// (rings - 1) triangles (120 by 60 give 14,160).
QString writeSphere(const QString& path, float diameter, int segments, int rings, float cx = 0, float cy = 0);
// An SLC contour model of `layers` square outlines, `thickness` apart.
QString writeSlc(const QString& path, float side, int layers, float thickness);

// GraphMgr::loadModel on a worker thread, as the load task calls it; the
// models enter the scene through the facade's queued second half.
int facadeLoad(const QString& path, graph::ModelPtrs& models, bool autoLayout = false);

QString dataFile(const char* relative);

// Draws frames of the scene into the view's frame buffer until `done`
// holds (as the 3D view would while it is shown); false after the limit.
bool renderUntil(const std::function<bool()>& done, int timeoutMs = 60000);

} // namespace wstest
