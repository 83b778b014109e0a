// Off-screen pictures of models and trays: a silhouette pass measures where
// the models land, the final pass draws them recentred to fill a share of
// the picture.

#include "graph/Scene.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include <QImage>
#include <QOpenGLFramebufferObject>

#include "GLAccess.h"
#include "graph/BaseFrame.h"
#include "graph/Camera.h"
#include "graph/Model.h"
#include "graph/PublicFunc.h"

namespace graph {

namespace {

// The target comes back already bound, so the GL calls that follow draw into it, and the caller
// owns it. Null means that framebuffer objects are unsupported or that this one is incomplete;
// bind() is not reached then.
std::unique_ptr<QOpenGLFramebufferObject> makeTarget(int width, int height, GLenum internalFormat)
{
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects())
        return nullptr;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setSamples(4);
    format.setInternalTextureFormat(internalFormat);
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
    if (!fbo->isValid())
        return nullptr;
    fbo->bind();
    return fbo;
}

// S(sx, sy, 1) * T(-cx, -cy, 0) * P, all in GL column order.
void recentre(double* projection, double sx, double sy, double cx, double cy)
{
    bramesh::Matrix4 p;
    PublicFunc::fromGLMatrix(projection, p);
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][0] = float(sx);
    m[1][1] = float(sy);
    // The shift is scaled because the translation is applied first: with cx 0.25 and sx 4 the
    // entry is -1, so x 0.25 lands on 0 and x 0.5 on 1. Standing left of P, the matrix works on
    // clip coordinates, and the divide by w makes it a plain shift in device coordinates, for
    // perspective too.
    m[0][3] = float(-cx * sx);
    m[1][3] = float(-cy * sy);
    PublicFunc::toGLMatrix(m * p, projection);
}

// Takes the picture out of the target and frees it, leaving the caller's pointer null. Without a
// target the picture is read from the back buffer, where renderForImage() draws when framebuffer 0
// is bound.
QImage finish(std::unique_ptr<QOpenGLFramebufferObject>& fbo, int width, int height)
{
    if (fbo) {
        QImage image = fbo->toImage();
        fbo.reset();
        return image;
    }
    std::printf("none opengl framebuffer object\n");
    auto* gl = glf();
    QImage image(width, height, QImage::Format_RGB888);
    if (gl) {
        gl->glReadBuffer(GL_BACK);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl->glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.bits());
    }
    // glReadPixels delivers the bottom row first and QImage expects the top row first. The
    // toImage() branch needs no flip, as Qt has already turned that picture.
    return image.mirrored();
}

} // namespace

// Finds the models' extent in device coordinates in two steps: a rough one from their projected
// boxes, then an exact one from the lit pixels. The projection is changed in place, and the
// returned rectangle is valid only together with that changed projection.
bramesh::Rect Scene::calcModelRect(const std::vector<std::shared_ptr<Model>>& models, int width, int height,
                                   double* projection, double* modelView)
{
    bramesh::Matrix4 mv;
    PublicFunc::fromGLMatrix(modelView, mv);
    const int unit[4] = {-1, -1, 2, 2};
    bramesh::Rect rect = bramesh::Rect::invalid;
    // A projected box is usually larger than the model's outline, so this rectangle serves just to
    // bring the models into the target at a useful size.
    for (const auto& model : models)
        rect.merge(PublicFunc::projectRect(PublicFunc::convertRealAABB(model->aabb(), m_scaleMatrix), mv, projection,
                                           unit));
    const bramesh::Vector2 size = rect.getSize();
    // The smaller factor keeps both axes inside the 2 by 2 device square without distortion: a
    // size of 0.5 by 0.25 gives 4 and 8, so 4 is used and the models span 2 by 1.
    const double s = std::min(2.0 / size.x, 2.0 / size.y);
    const bramesh::Vector2 c = rect.getCenter();
    recentre(projection, s, s, c.x, c.y);

    auto* gl = glf();
    auto fbo = makeTarget(width, height, GL_RGB);
    // The projection has already been recentred when this exit is taken.
    if (!gl || !fbo)
        return bramesh::Rect::invalid;
    gl->glDrawBuffer(fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // Only coverage matters here: white on black shows the outline whichever surface is in front.
    gl->glDisable(GL_DEPTH_TEST);
    // The view's transparent pass ends with depth writes off, and they mask
    // the clear: the new target's depth would stay undefined.
    gl->glDepthMask(GL_TRUE);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glViewport(0, 0, width, height);
    bramesh::Matrix4 p;
    PublicFunc::fromGLMatrix(projection, p);
    for (const auto& model : models)
        model->renderProjectionImage(p, mv, Color(1, 1, 1, 1));
    gl->glFinish();
    const QImage image = fbo->toImage();
    fbo.reset();

    // Rows counted from the bottom, as device y grows upward: the picture's
    // first row is its top.
    int kmin = INT_MAX, rmin = INT_MAX, kmax = INT_MIN, rmax = INT_MIN;
    for (int r = 0; r < height; ++r) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - r));
        for (int k = 0; k < width; ++k) {
            // These three formats hold each pixel as a 32-bit QRgb, so the row can be read
            // directly; other formats go through the slower pixel().
            const QRgb px = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                                    image.format() == QImage::Format_ARGB32_Premultiplied
                                ? row[k]
                                : image.pixel(k, height - 1 - r);
            // Multisampling leaves grey edge pixels; those at 10 of 255 or less in all channels
            // count as background.
            if (qRed(px) > 10 || qGreen(px) > 10 || qBlue(px) > 10) {
                kmin = std::min(kmin, k);
                kmax = std::max(kmax, k);
                rmin = std::min(rmin, r);
                rmax = std::max(rmax, r);
            }
        }
    }
    const double w = width, h = height;
    // The +1 takes the far edge of the last lit pixel. With a width of 200 and columns 50 to 149
    // lit, x runs from (50 - 100) * 2 / 200 = -0.5 to (150 - 100) * 2 / 200 = 0.5.
    return bramesh::Rect(bramesh::Vector2(float((kmin - w / 2) * 2 / w), float((rmin - h / 2) * 2 / h)),
                         bramesh::Vector2(float((kmax + 1 - w / 2) * 2 / w), float((rmax + 1 - h / 2) * 2 / h)));
}

void Scene::renderForImage(const std::vector<std::shared_ptr<Model>>& models, int width, int height, float fillRatio,
                           const bramesh::Rect& rect, double* projection, double* modelView)
{
    auto* gl = glf();
    if (!gl)
        return;
    // Both write masks are saved here and put back at the end. The draw buffer, blending, depth
    // test, multisampling, clear colour and viewport are not put back.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLboolean depthMask = GL_TRUE;
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const bramesh::Vector2 c = rect.getCenter();
    const bramesh::Vector2 size = rect.getSize();
    // Example: a fill ratio of 0.8 and a rectangle of 1 by 0.5 give 0.8 * min(2, 4) = 1.6, so the
    // models take 1.6 of the 2 device units across, 80 percent of the width.
    const float k = float(double(fillRatio) * std::min(2.0 / size.x, 2.0 / size.y));
    GLint drawFbo = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    // Colour attachment 0 exists only on a framebuffer object, and GL_BACK only on the default
    // framebuffer, so the binding decides.
    gl->glDrawBuffer(drawFbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Depth writes mask the depth clear, and the view's transparent pass
    // leaves them off: the picture would be tested against a stale depth.
    gl->glDepthMask(GL_TRUE);
    gl->glClearColor(1, 1, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear has set alpha to 1; with alpha writes now off, drawing cannot make the picture
    // see-through.
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    gl->glViewport(0, 0, width, height);
    double p[16];
    // Works on a copy, so the caller's projection stays as it was, unlike in calcModelRect().
    std::copy(projection, projection + 16, p);
    recentre(p, k, k, c.x, c.y);
    bramesh::Matrix4 pm, mv;
    PublicFunc::fromGLMatrix(p, pm);
    PublicFunc::fromGLMatrix(modelView, mv);
    renderModelForImage(pm, mv, models);
    gl->glFinish();
    gl->glColorMask(mask[0], mask[1], mask[2], mask[3]);
    gl->glDepthMask(depthMask);
}

QImage Scene::getModelImage(const std::vector<std::shared_ptr<Model>>& models, int width, int height,
                            float fillRatio, bool useCurrentView)
{
    if (width <= 0 || height <= 0)
        return QImage();
    const int vw = m_viewport[2] - m_viewport[0];
    const int vh = m_viewport[3] - m_viewport[1];
    const float a = float(width) / float(height);
    // The measuring target is the largest one with the picture's proportions that fits the
    // viewport: 1000 by 500 and a square picture give 500 by 500. The proportions must match the
    // projection's; the size sets how finely the outline is measured.
    int fw = vw, fh = vh;
    if (vw >= int(float(vh) * a))
        fw = int(float(vh) * a);
    else
        fh = int(float(vw) / a);
    fw = std::max(fw, 1);
    fh = std::max(fh, 1);

    double projection[16];
    PublicFunc::Perspective(projection, 45.0, double(width) / double(height), 1.0, 10000.0);
    const bramesh::AABB box = PublicFunc::getModelRealAABB(models, m_scaleMatrix, false);
    const bramesh::Vector3 c = (box.min + box.max) * 0.5f;
    bramesh::Matrix4 view = bramesh::Matrix4::identity;
    if (!useCurrentView) {
        // A view straight down: the models' centre is moved onto the axis and the eye stands at z
        // 1000.
        view[0][3] = -c.x;
        view[1][3] = -c.y;
        view[2][3] = -1000.0f;
    } else {
        bramesh::Matrix4 r = modelViewMatrix();
        r[0][3] = r[1][3] = r[2][3] = 0.0f;
        bramesh::Matrix4 back = bramesh::Matrix4::identity;
        back[2][3] = -1000.0f;
        bramesh::Matrix4 centre = bramesh::Matrix4::identity;
        centre[0][3] = -c.x;
        centre[1][3] = -c.y;
        centre[2][3] = -c.z;
        // Read from right to left: the box centre goes to the origin, the current view turns the
        // models about it, then they move 1000 away from the eye.
        view = back * r * centre;
    }
    double modelView[16];
    PublicFunc::toGLMatrix(view, modelView);
    // Must run before renderForImage(), which needs both the rectangle and the projection changed
    // here. The final target is made afterwards, because measuring binds and frees one of its own.
    const bramesh::Rect rect = calcModelRect(models, fw, fh, projection, modelView);
    auto fbo = makeTarget(width, height, GL_RGBA);
    renderForImage(models, width, height, fillRatio, rect, projection, modelView);
    return finish(fbo, width, height);
}

QImage Scene::getTrayModelImage(const std::shared_ptr<Tray>& tray, int width, int height)
{
    if (!m_frame || width <= 0)
        return QImage();
    const float x = m_frame->frameSize().x, y = m_frame->frameSize().y;
    const float r = (y / 2) / (x / 2);
    // A negative height asks for the plate's proportions: a 200 by 100 plate at width 400 gives
    // 200. Zero is refused below.
    if (height < 0)
        height = int(float(width) * r);
    if (height <= 0)
        return QImage();
    std::vector<std::shared_ptr<Model>> models;
    for (const auto& model : m_models)
        if (model->tray() == tray)
            models.push_back(model);
    double projection[16];
    PublicFunc::Ortho(projection, -1.0, 1.0, -double(r), double(r), double(0.01f), 10000.0);
    const bramesh::AABB box = PublicFunc::getModelRealAABB(models, m_scaleMatrix, false);
    bramesh::Matrix4 view = bramesh::Matrix4::identity;
    if (!models.empty())
        view[2][3] = -2.0f * std::max(box.max.z, box.max.z - box.min.z);
    double modelView[16];
    PublicFunc::toGLMatrix(view, modelView);
    // The plate itself is the rectangle, so models keep their places on it. For 200 by 100, r is
    // 0.5 and the scale is 0.01: the corner (100, 50) projects to (100, 100) and ends at (1, 1).
    const bramesh::Rect plate(bramesh::Vector2(-x / 2, -y / 2), bramesh::Vector2(x / 2, y / 2));
    auto fbo = makeTarget(width, height, GL_RGBA);
    renderForImage(models, width, height, 1.0f, plate, projection, modelView);
    return finish(fbo, width, height);
}

} // namespace graph
