#include "ViewContext.h"

#include <QCoreApplication>

namespace uitest {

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
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    fbo = std::make_unique<QOpenGLFramebufferObject>(640, 480, fboFormat);
    valid = fbo->isValid() && fbo->bind();
}

ViewContext& ViewContext::use()
{
    context.makeCurrent(&surface);
    if (fbo)
        fbo->bind();
    return *this;
}

} // namespace uitest
