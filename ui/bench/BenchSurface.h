#pragma once
// The OpenGL surface the view benchmarks draw on: the program's 3.3 core
// context with multisampling, plus a depth buffer, shared between windows.
// Set before the QApplication is made.

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace uibench {

inline void useBenchSurface()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace uibench
