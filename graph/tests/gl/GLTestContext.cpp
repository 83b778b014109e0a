/*
 * Makes an offscreen OpenGL 3.3 core context that draws into a framebuffer object, and keeps one
 * shared instance for the drawing tests. Construction goes from the application through surface,
 * context and function table to the framebuffer, and a failure on the way leaves the object
 * invalid. The shared instance also sets up the shader programs and the scene, and is made current
 * again whenever it is asked for.
 */
#include "GLTestContext.h"

#include <QDir>

#include "graph/BaseFrame.h"
#include "graph/GLWrapper.h"
#include "graph/Light.h"
#include "graph/Scene.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

namespace graph::test {

QGuiApplication& application()
{
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this call.
    // The attribute and default format are set before the application is constructed, as Qt
    // requires for context sharing.
    static int argc = 1;
    static char name[] = "gl_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QSurfaceFormat::setDefaultFormat(coreFormat());
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

QSurfaceFormat coreFormat()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

GLTestContext::GLTestContext(int width, int height, QOpenGLContext* shareWith) : m_width(width), m_height(height)
{
    application();
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(coreFormat());
    m_surface->create();
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(coreFormat());
    // Sharing has to be set before create(); it has no effect on a context that already exists.
    if (shareWith)
        m_context->setShareContext(shareWith);
    if (!m_context->create() || !m_context->makeCurrent(m_surface.get()))
        return;
    m_gl = m_context->versionFunctions<QOpenGLFunctions_3_3_Core>();
    if (!m_gl || !m_gl->initializeOpenGLFunctions())
        return;
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
    m_valid = m_fbo->isValid();
    bindTarget();
}

GLTestContext::~GLTestContext()
{
    if (m_context && m_surface) {
        // The framebuffer's GL objects can be released only with their context current, so it is
        // reset here, before the members are destroyed.
        m_context->makeCurrent(m_surface.get());
        m_fbo.reset();
        m_context->doneCurrent();
    }
}

void GLTestContext::makeCurrent()
{
    m_context->makeCurrent(m_surface.get());
    bindTarget();
}

void GLTestContext::doneCurrent()
{
    m_context->doneCurrent();
}

void GLTestContext::bindTarget()
{
    if (!m_fbo)
        return;
    m_fbo->bind();
    m_gl->glViewport(0, 0, m_width, m_height);
}

void GLTestContext::clear(const Color& background)
{
    bindTarget();
    m_gl->glClearColor(background.r, background.g, background.b, background.a);
    m_gl->glClearStencil(0);
    // glClear leaves depth untouched while depth writes are off, so a test that disabled them
    // would otherwise pass its old depth on to the next picture.
    m_gl->glDepthMask(GL_TRUE);
    m_gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

QImage GLTestContext::image()
{
    m_gl->glFinish();
    // The flag flips the picture, so row 0 of the image is the top row, while pixel() counts from
    // the bottom.
    return m_fbo->toImage(true);
}

Color GLTestContext::pixel(int x, int y)
{
    unsigned char rgba[4] = {};
    m_gl->glFinish();
    m_gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
}

std::string GLTestContext::save(const std::string& name)
{
    const QString dir = QStringLiteral(TES_BINARY_DIR "/test-artefacts");
    QDir().mkpath(dir);
    const QString path = dir + "/" + QString::fromStdString(name) + ".png";
    image().save(path);
    return path.toStdString();
}

GLTestContext& sharedContext()
{
    // Built on first use and kept until the process ends. On an invalid context the scene and
    // shaders stay uninitialised, so callers check isValid() before drawing.
    static GLTestContext* context = [] {
        auto* c = new GLTestContext(256, 256);
        if (c->isValid()) {
            graph::initOpenGLFunctions();
            Singleton<ShaderManager>::getInstance()->initialize();
            Scene* scene = Singleton<Scene>::getInstance();
            scene->initialize(MachineType::Standard, bramesh::Vector3(180, 120, 100), NozzleArea{}, 17.574f, 14.556f, 6);
            scene->setViewPort(0, 0, 256, 256);
            scene->createCamera();
        }
        return c;
    }();
    context->makeCurrent();
    return *context;
}

// The limit is inclusive and applies to each channel by itself, alpha too; 0.03 is between 7 and 8
// steps of an 8-bit channel.
bool near(const Color& a, const Color& b, float tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
           && std::abs(a.a - b.a) <= tolerance;
}

} // namespace graph::test
