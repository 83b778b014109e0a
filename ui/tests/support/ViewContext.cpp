#include "ViewContext.h"

#include <QCoreApplication>
#include <QOpenGLFunctions>

#include <vector>

namespace uitest {

namespace {

// The tests keep their view context to the end of the program, with its last
// frame possibly still in llvmpipe's rasterizer. When the application object
// then closes the display, Mesa tears the rasterizer down under that frame,
// and its threads can wait for ever on one another: the program never exits.
// So the work is finished while the application is still whole.
std::vector<ViewContext*>& liveContexts()
{
    static auto* contexts = new std::vector<ViewContext*>(); // read at the very end
    return *contexts;
}

void finishLiveContexts()
{
    for (ViewContext* view : liveContexts()) {
        if (view->context.isValid() && view->context.makeCurrent(&view->surface)) {
            view->context.functions()->glFinish();
            view->context.doneCurrent();
        }
    }
}

} // namespace

QSurfaceFormat viewFormat()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

void setDefaultViewFormat(int samples)
{
    QSurfaceFormat format = viewFormat();
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(samples);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

ViewContext::ViewContext(const QSurfaceFormat& format)
{
    surface.setFormat(format);
    surface.create();
    context.setFormat(format);
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create() || !context.makeCurrent(&surface))
        return;
    if (liveContexts().empty())
        qAddPostRoutine(finishLiveContexts);
    liveContexts().push_back(this);
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo = std::make_unique<QOpenGLFramebufferObject>(640, 480, fboFormat);
    valid = fbo->isValid() && fbo->bind();
}

ViewContext::~ViewContext()
{
    std::erase(liveContexts(), this);
}

ViewContext& ViewContext::use()
{
    context.makeCurrent(&surface);
    if (fbo)
        fbo->bind();
    return *this;
}

} // namespace uitest
