#pragma once

// A 3.3 core context on an offscreen surface and a framebuffer object to
// draw into and read back, as the view's context is made: stencil 8,
// shared with the application's global share context.

#include <memory>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_3_3_Core>

#include "graph/Color.h"

namespace graph::test {

QGuiApplication& application();
QSurfaceFormat coreFormat();

class GLTestContext
{
public:
    explicit GLTestContext(int width = 256, int height = 256, QOpenGLContext* shareWith = nullptr);
    ~GLTestContext();

    bool isValid() const { return m_valid; }
    void makeCurrent();
    void doneCurrent();
    QOpenGLContext* context() const { return m_context.get(); }
    QOpenGLFunctions_3_3_Core* gl() const { return m_gl; }
    void bindTarget();
    void clear(const Color& background = Color(0, 0, 0, 1));
    QImage image();
    // RGBA of the framebuffer at (x, y), y upward from the bottom row.
    Color pixel(int x, int y);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Writes the picture to ${TES_BINARY_DIR}/test-artefacts/<name>.png.
    std::string save(const std::string& name);

private:
    int m_width;
    int m_height;
    bool m_valid = false;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
};

// The process-wide GL set-up for the drawing tests: one context, the
// function table and the shader programs, the scene with camera and light.
GLTestContext& sharedContext();

bool near(const Color& a, const Color& b, float tolerance = 0.03f);

} // namespace graph::test
