#pragma once

// What the 3D view gives the facade, without a window: an offscreen context
// in the application's share group with a framebuffer object to draw into.

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <memory>

namespace uitest {

// The view's format: OpenGL 3.3 core, depth 24, stencil 8.
QSurfaceFormat viewFormat();

// Before the application object, as the program's start-up does: the view's
// format, double-buffered with `samples` samples (-1: the default), as every
// window's default, and contexts sharing with the global one.
void setDefaultViewFormat(int samples = -1);

struct ViewContext
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    bool valid = false;

    explicit ViewContext(const QSurfaceFormat& format = viewFormat());
    ~ViewContext();
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;
    // Current again, with the framebuffer object bound.
    ViewContext& use();
};

} // namespace uitest
