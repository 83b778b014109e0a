/*
 * Compiles and links the scene's GL programs once, then binds one on request and fills its
 * uniforms from a parameter struct and from the scene's matrices, light and camera as they are at
 * that moment. initialize() has to succeed first; until then the use calls refuse and bind
 * nothing. Scene matrices arrive as column-order double arrays and pass through row-major float
 * matrices on their way to Qt. A use call leaves its program current for the draw calls that
 * follow, and the matching unuse call releases it. The outline program is optional and has a ready
 * flag of its own.
 */
#include "graph/ShaderManager.h"

#include <cstdio>

#include <QColor>
#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>

#include "graph/Camera.h"
#include "graph/GLWrapper.h"
#include "graph/Light.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

namespace graph {

namespace {

// Looked up at each call and not kept, so the uniforms follow the scene's present state.
Scene& scene()
{
    return *Singleton<Scene>::getInstance();
}

// A row-major matrix goes to the program transposed into GL order, so the
// shader sees the same matrix.
QMatrix4x4 toQt(const bramesh::Matrix4& m)
{
    return QMatrix4x4(m.data()); // QMatrix4x4 takes row-major values
}

// QMatrix3x3 also takes its values row by row, so m[1][2] goes to values[5]. The copy changes the
// container, not the order.
QMatrix3x3 toQt(const bramesh::Matrix3& m)
{
    float values[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            values[3 * r + c] = m[r][c];
    return QMatrix3x3(values);
}

// Takes 16 values in GL column order. They go through the row-major type because QMatrix4x4 would
// read the array as rows and so hold the transposed matrix.
QMatrix4x4 fromGL(const double* gl)
{
    bramesh::Matrix4 m;
    PublicFunc::fromGLMatrix(gl, m);
    return toQt(m);
}

QVector4D toQt(const Color& c)
{
    return QVector4D(c.r, c.g, c.b, c.a);
}

// Gives the channels as 0 to 1 without alpha: "#ffbd3e" is 255, 189, 62 and becomes about 1.0,
// 0.741, 0.243. A name QColor cannot parse comes out black.
QVector3D rgbOf(const char* name)
{
    const QColor c(name);
    return QVector3D(float(c.redF()), float(c.greenF()), float(c.blueF()));
}

// Holds the view twice: as a float matrix for products on the CPU and in GL order for direct
// upload. Both forms must describe the same view.
struct SceneMatrices
{
    bramesh::Matrix4 modelView;
    double modelViewGL[16];
    double projectionGL[16];
};

// View and projection come from one call, so they belong to the same state of the scene. The
// result is a snapshot; later camera changes do not reach it or uniforms already set from it.
SceneMatrices sceneMatrices()
{
    SceneMatrices m;
    scene().getMvProjectMatrix(m.modelViewGL, m.projectionGL);
    PublicFunc::fromGLMatrix(m.modelViewGL, m.modelView);
    return m;
}

// What the fixed-function model-view would hold: the scene's view times
// the matrices the passes multiplied onto the stack.
bramesh::Matrix4 fixedModelView(const SceneMatrices& m)
{
    // The stack's matrix meets the vertex first, then the view. With a stack shift of 10 along x
    // and a view turning 90 degrees about z, the origin goes to (10, 0, 0) and then to (0, 10, 0);
    // the other order would leave it at (10, 0, 0).
    return m.modelView * MatrixStack::top();
}

// Serves programs that get their model transform as a separate uniform, so the matrix stack is
// left out here. The program must be bound already, because setUniformValue() writes to the
// current program.
void setSceneLineMatrices(QOpenGLShaderProgram& p)
{
    const SceneMatrices m = sceneMatrices();
    p.setUniformValue("ModelViewMat4", fromGL(m.modelViewGL));
    p.setUniformValue("ProjectionMat4", fromGL(m.projectionGL));
}

// Returns false so that a use method can report and refuse in one statement; the unuse methods
// ignore the value.
bool notReady()
{
    std::printf("shader not initialize success\n");
    return false;
}

} // namespace

// Creates empty program objects only. Compiling waits for initialize(), which needs a current GL
// context.
ShaderManager::ShaderManager()
    : m_model(std::make_unique<QOpenGLShaderProgram>()), m_model33(std::make_unique<QOpenGLShaderProgram>()),
      m_modelStencil33(std::make_unique<QOpenGLShaderProgram>()),
      m_modelOutline33(std::make_unique<QOpenGLShaderProgram>()),
      m_floorClip(std::make_unique<QOpenGLShaderProgram>()), m_lineGradual(std::make_unique<QOpenGLShaderProgram>()),
      m_points(std::make_unique<QOpenGLShaderProgram>()), m_circle(std::make_unique<QOpenGLShaderProgram>()),
      m_line(std::make_unique<QOpenGLShaderProgram>()), m_fixed(std::make_unique<QOpenGLShaderProgram>())
{
}

// Defined here, where QOpenGLShaderProgram is a complete type, as deleting through unique_ptr
// requires.
ShaderManager::~ShaderManager() = default;

// Needs a current GL context. The chain stops at the first program that fails, so those after it
// stay unbuilt and the initialised flag is not set.
bool ShaderManager::initialize()
{
    std::printf("Begin Initialize Shader!\n");
    // The model program (holes and labels) and the program of the passes
    // once drawn with fixed-function calls are built with the others.
    const bool ok = initModelProgram33() && initModelStencilProgram33() && initModelClipProgram()
                    && initLineGradualProgram() && initPointsProgram() && initCircleProgram() && initLineProgram()
                    && initModelProgram() && initFixedProgram();
    if (!ok)
        return false;
    // Only a faster road to the stencil pass's picture; without it that pass
    // draws as before.
    m_outlineReady = initModelOutlineProgram33();
    // Set after the required programs have linked, since this flag is what lets the use methods
    // bind.
    m_initialised = true;
    std::printf("Success Initialize Shader!\n");
    return true;
}

// Compiles the stages and links them, stopping at the first error and printing the driver's log,
// with the source too when a stage does not compile. A program that fails part way keeps the
// stages added so far until the next attempt clears them.
bool ShaderManager::initShaderProgrem(QOpenGLShaderProgram& program, const QString& vertex, const QString& fragment,
                                      const QString& geometry)
{
    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms()) {
        std::printf("hasOpenGLShaderPrograms() return false!Shader programs are not supported!\n");
        return false;
    }
    // Lets the same program object be built again: without this, old stages would be linked
    // together with the new ones.
    program.removeAllShaders();
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)) {
        std::printf("Fail To Load Vertex Shader(%s), Log(%s)!\n", qPrintable(vertex), qPrintable(program.log()));
        return false;
    }
    // An empty geometry source means the program has no such stage. That is the normal case for
    // most programs here, not an error.
    if (!geometry.isEmpty() && !program.addShaderFromSourceCode(QOpenGLShader::Geometry, geometry)) {
        std::printf("Fail To Load Geometry Shader(%s), Log(%s)!\n", qPrintable(geometry), qPrintable(program.log()));
        return false;
    }
    if (!program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        std::printf("Fail To Load Fragment Shader(%s), Log(%s)!\n", qPrintable(fragment), qPrintable(program.log()));
        return false;
    }
    // Linking comes last because it joins the stages; a mismatch between one stage's outputs and
    // the next one's inputs shows up here, not while compiling.
    if (!program.link()) {
        std::printf("Fail To Link Shader Program!, Log(%s)\n", qPrintable(program.log()));
        return false;
    }
    return true;
}

namespace {
// The shader sources are std::string, while the build function takes QString.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace

bool ShaderManager::initModelProgram33()
{
    if (initShaderProgrem(*m_model33, q(modelVertexShader33), q(modelFragmentShader33), QString()))
        return true;
    std::printf("Fail To Initialize Model Shader 33!\n");
    return false;
}

// Built with a geometry stage, so the driver must support geometry shaders for initialize() to
// succeed.
bool ShaderManager::initModelStencilProgram33()
{
    if (initShaderProgrem(*m_modelStencil33, q(modelStencilVertexShader33), q(modelStencilFragmentShader33),
                          q(modelStencilGeomShader33)))
        return true;
    std::printf("Fail To Initialize Model Stencil Shader 33!\n");
    return false;
}

// Shares its vertex and fragment sources with the stencil program and differs in the geometry
// stage alone. A change to either shared source therefore affects both programs.
bool ShaderManager::initModelOutlineProgram33()
{
    if (initShaderProgrem(*m_modelOutline33, q(modelStencilVertexShader33), q(modelStencilFragmentShader33),
                          q(modelOutlineGeomShader33)))
        return true;
    std::printf("Fail To Initialize Model Outline Shader 33!\n");
    return false;
}

bool ShaderManager::initModelClipProgram()
{
    if (initShaderProgrem(*m_floorClip, q(floorClipVertexShader), q(floorClipFragmentShader), QString()))
        return true;
    std::printf("Fail To Initialize ModelImage Shader!\n");
    return false;
}

bool ShaderManager::initLineGradualProgram()
{
    if (initShaderProgrem(*m_lineGradual, q(lineGradualVertexShader), q(lineGradualFragmentShader), QString()))
        return true;
    std::printf("Fail to initialize LineGradualColor Shader!\n");
    return false;
}

bool ShaderManager::initPointsProgram()
{
    if (initShaderProgrem(*m_points, q(pointsVertexShader), q(pointsFragmentShader), QString()))
        return true;
    std::printf("Fail to initialize Points Shader!\n");
    return false;
}

bool ShaderManager::initCircleProgram()
{
    if (initShaderProgrem(*m_circle, q(circleVertexShader33), q(circleFragmentShader33), QString()))
        return true;
    std::printf("Fail to initialize Circle Shader!\n");
    return false;
}

// Like the stencil program, this one has a geometry stage, and its failure makes initialize() fail
// as a whole.
bool ShaderManager::initLineProgram()
{
    if (initShaderProgrem(*m_line, q(lineVertexShader33), q(lineFragmentShader33), q(lineGeomShader33)))
        return true;
    std::printf("Fail to initialize Line Shader!\n");
    return false;
}

// Separate from the 33 variant: useModelShader() feeds this program the matrix stack, which
// useModelShader33() does not use.
bool ShaderManager::initModelProgram()
{
    if (initShaderProgrem(*m_model, q(modelVertexShader), q(modelFragmentShader), QString()))
        return true;
    std::printf("Fail To Initialize Model Shader!\n");
    return false;
}

bool ShaderManager::initFixedProgram()
{
    if (initShaderProgrem(*m_fixed, q(fixedVertexShader), q(fixedFragmentShader), QString()))
        return true;
    std::printf("Fail To Initialize Fixed Shader!\n");
    return false;
}

// On true the program is current and its uniforms are set for one draw state; call it again when
// the parameters, the view or the light change. On false no uniform has been written.
bool ShaderManager::useModelShader33(const ModelShaderParam33& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_model33;
    // Binding has to come before the uniforms, because setUniformValue() acts on the program that
    // is current.
    if (!p.bind()) {
        std::printf("Fail To bind Model Shader Program 33!\n");
        return false;
    }
    Light* light = scene().light();
    // Without a light, default-constructed colours and direction are sent, so values from an
    // earlier draw do not linger in the program.
    const Color lightAmbient = light ? light->ambient : Color();
    const Color lightDiffuse = light ? light->diffuse : Color();
    const bramesh::Vector3 lightDirection = light ? light->direction : bramesh::Vector3();
    p.setUniformValue("DirectionLight.ambient", toQt(lightAmbient));
    p.setUniformValue("DirectionLight.diffuse", toQt(lightDiffuse));
    // Specular light is always white here; the highlight's tint comes from the material's specular
    // colour.
    p.setUniformValue("DirectionLight.specular", QVector4D(1, 1, 1, 1));
    p.setUniformValue("DirectionLight.direction", QVector3D(lightDirection.x, lightDirection.y, lightDirection.z));
    const Camera* camera = scene().camera();
    // Taken from the scene's camera even when the caller brings its own matrices.
    const bramesh::Vector3 eye = camera ? camera->position() : bramesh::Vector3();
    p.setUniformValue("CameraPos", QVector3D(eye.x, eye.y, eye.z));

    bramesh::Matrix4 view;
    // The caller may replace both matrices, given in GL column order, or use the scene's. Either
    // branch must fill view, since the normal matrix below is computed from it.
    if (param.useOwnMatrices) {
        PublicFunc::fromGLMatrix(param.mvMatrix, view);
        bramesh::Matrix4 projection;
        PublicFunc::fromGLMatrix(param.projectMatrix, projection);
        p.setUniformValue("MVMatrix", toQt(view));
        p.setUniformValue("ProjectMatrix", toQt(projection));
    } else {
        const SceneMatrices m = sceneMatrices();
        view = m.modelView;
        p.setUniformValue("MVMatrix", fromGL(m.modelViewGL));
        p.setUniformValue("ProjectMatrix", fromGL(m.projectionGL));
    }
    // Built from view and model transform together, so it carries normals into eye space.
    // NormalTransform further down leaves the view out and keeps them in world space.
    p.setUniformValue("NormalMatrix", toQt(PublicFunc::getNormalMatrix(view * param.modelTransform)));
    p.setUniformValue("DefectOpacity", 0.6f);
    p.setUniformValue("DefectReversedColor", rgbOf("#f04b4e"));
    p.setUniformValue("DefectHoleColor", rgbOf("#ffbd3e"));
    p.setUniformValue("DefectIntersectionColor", rgbOf("#b940d4"));
    // The sampler reads texture unit 0, so the caller has to bind its texture there. Without the
    // flag the sampler keeps its earlier setting.
    if (param.textureFlag)
        p.setUniformValue("Texture", 0);

    // Flags and the render mode are sent as integers, which GLSL accepts for both int and bool
    // uniforms.
    p.setUniformValue("TransparentPreview", int(param.transparentPreview));
    p.setUniformValue("ShowDefects", int(param.showDefects));
    p.setUniformValue("DefectBufferReady", int(param.defectBufferReady));
    p.setUniformValue("Material.ambient", toQt(param.ambient));
    p.setUniformValue("Material.diffuse", toQt(param.diffuse));
    // The transparent preview gets the same diffuse colour as the material, so a new diffuse
    // colour changes both.
    p.setUniformValue("TransparentColor", toQt(param.diffuse));
    p.setUniformValue("Material.specular", toQt(param.specular));
    p.setUniformValue("Material.shininess", param.shininess);
    p.setUniformValue("TextureFlag", int(param.textureFlag));
    p.setUniformValue("ShowOverhang", int(param.showOverhang));
    p.setUniformValue("OverhangSin", param.overhangSin);
    p.setUniformValue("OverhangColor", toQt(param.overhangColor));
    p.setUniformValue("RenderMode", int(param.renderMode));
    p.setUniformValue("FloorColorFlag", int(param.floorColorFlag));
    p.setUniformValue("ColorOnFloor", toQt(param.colorOnFloor));
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    p.setUniformValue("NormalTransform", toQt(PublicFunc::getNormalMatrix(param.modelTransform)));
    p.setUniformValue("HighlightWrap", int(param.highlightWrap));
    p.setUniformValue("HighlightWrapValue", param.highlightWrapValue);
    return true;
}

// release() sets the current program to none, whichever program was bound, so call it after the
// draw calls and before another program is bound.
void ShaderManager::unuseModelShader33()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_model33->release();
}

bool ShaderManager::useModelStencilShader33(const ModelStencilShaderParam33& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_modelStencil33;
    if (!p.bind()) {
        std::printf("Fail To bind Model Shader Program 33!\n");
        return false;
    }
    const SceneMatrices m = sceneMatrices();
    p.setUniformValue("MVMatrix", fromGL(m.modelViewGL));
    p.setUniformValue("ProjectMatrix", fromGL(m.projectionGL));
    p.setUniformValue("Color", toQt(param.color));
    // Width is given per axis because 2 device units span both the viewport's width and its
    // height: in a viewport that is not square, equal values would give unequal thickness in
    // pixels.
    p.setUniformValue("ndcWidth", QVector2D(param.ndcWidth.x, param.ndcWidth.y));
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    return true;
}

// Sets the same uniforms as the stencil variant, so a uniform added to the shared shaders must be
// set in both methods.
bool ShaderManager::useModelOutlineShader33(const ModelStencilShaderParam33& param)
{
    // Refuses without a message, as a missing outline program is an accepted state and the caller
    // can draw with the stencil program instead.
    if (!m_initialised || !m_outlineReady)
        return false;
    QOpenGLShaderProgram& p = *m_modelOutline33;
    if (!p.bind())
        return false;
    const SceneMatrices m = sceneMatrices();
    p.setUniformValue("MVMatrix", fromGL(m.modelViewGL));
    p.setUniformValue("ProjectMatrix", fromGL(m.projectionGL));
    p.setUniformValue("Color", toQt(param.color));
    p.setUniformValue("ndcWidth", QVector2D(param.ndcWidth.x, param.ndcWidth.y));
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    return true;
}

// Silent when the program is not ready, to match the use method, which has bound nothing in that
// case.
void ShaderManager::unuseModelOutlineShader33()
{
    if (m_initialised && m_outlineReady)
        m_modelOutline33->release();
}

void ShaderManager::unuseModelStencilShader33()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_modelStencil33->release();
}

bool ShaderManager::useFloorClipShader(const FloorClipShaderParam& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_floorClip;
    if (!p.bind()) {
        std::printf("Fail To bind ColorOnFloor Shader Program!\n");
        return false;
    }
    // Sends the scene's view alone; the model's own placement follows as ModelTransform.
    setSceneLineMatrices(p);
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    return true;
}

void ShaderManager::unuseFloorClipShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_floorClip->release();
}

bool ShaderManager::useLineGradualShader(const LineGradualShaderParam& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_lineGradual;
    if (!p.bind()) {
        std::printf("Fail To bind ModelColoring Shader Program!\n");
        return false;
    }
    setSceneLineMatrices(p);
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    // Both heights and the factor are passed on unchanged, so the caller is responsible for their
    // order and range.
    p.setUniformValue("MinHeight", param.minHeight);
    p.setUniformValue("MaxHeight", param.maxHeight);
    p.setUniformValue("ColorFactor", param.colorFactor);
    return true;
}

void ShaderManager::unuseLineGradualShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_lineGradual->release();
}

bool ShaderManager::useCircleShader(const CircleShaderParam33& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_circle;
    if (!p.bind()) {
        std::printf("Fail To bind Circle Shader Program!\n");
        return false;
    }
    // The matrix stack has no effect on this program; placement has to come through the model
    // transform in the parameters.
    setSceneLineMatrices(p);
    p.setUniformValue("Color", toQt(param.color));
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    return false;
}

void ShaderManager::unuseCircleShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_circle->release();
}

bool ShaderManager::useLineShader(const LineShaderParam33& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_line;
    if (!p.bind()) {
        std::printf("Fail To bind Line Shader Program!\n");
        return false;
    }
    // As with circles, the lines are placed by the scene's view and the parameter's transform, not
    // by the matrix stack.
    setSceneLineMatrices(p);
    p.setUniformValue("Color", toQt(param.color));
    p.setUniformValue("ndcWidth", QVector2D(param.ndcWidth.x, param.ndcWidth.y));
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    return false;
}

void ShaderManager::unuseLineShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_line->release();
}

bool ShaderManager::useModelShader(const ModelShaderParam& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_model;
    if (!p.bind()) {
        std::printf("Fail To bind ColorOnFloor Shader Program!\n");
        return false;
    }
    Light* light = scene().light();
    // The uniform named lightPos receives the light's direction, not a position.
    const bramesh::Vector3 lightPos = light ? light->direction : bramesh::Vector3();
    p.setUniformValue("lightAmbient", toQt(light ? light->ambient : Color()));
    p.setUniformValue("lightDiffuse", toQt(light ? light->diffuse : Color()));
    p.setUniformValue("lightSpecular", QVector4D(1, 1, 1, 1));
    p.setUniformValue("lightPos", QVector3D(lightPos.x, lightPos.y, lightPos.z));
    p.setUniformValue("materialAmbient", toQt(param.ambient));
    p.setUniformValue("materialDiffuse", toQt(param.diffuse));
    p.setUniformValue("materialSpecular", toQt(param.specular));
    p.setUniformValue("materialShininess", param.shininess);
    const SceneMatrices m = sceneMatrices();
    // Includes the matrix stack as it is now, so a pass must multiply its matrices onto the stack
    // before this call; later changes need a new call.
    const bramesh::Matrix4 modelView = fixedModelView(m);
    p.setUniformValue("ModelViewMat4", toQt(modelView));
    p.setUniformValue("ProjectionMat4", fromGL(m.projectionGL));
    // Follows the view and the stack only. Unlike in useModelShader33(), the parameter's model
    // transform is not part of it and goes up separately below.
    p.setUniformValue("NormalMatrix", toQt(PublicFunc::getNormalMatrix(modelView)));
    p.setUniformValue("ColorOnFloor", toQt(param.colorOnFloor));
    p.setUniformValue("OverhangColor", toQt(param.overhangColor));
    p.setUniformValue("ShowOverhang", int(param.showOverhang));
    p.setUniformValue("OverhangSin", param.overhangSin);
    p.setUniformValue("ModelTransform", toQt(param.modelTransform));
    p.setUniformValue("NormalTransform", toQt(PublicFunc::getNormalMatrix(param.modelTransform)));
    return true;
}

void ShaderManager::unuseModelShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_model->release();
}

// Draws with one colour and optional lighting, placed by the scene's view and the matrix stack.
// The parameters have no model transform, so the stack is the only way to move what is drawn.
bool ShaderManager::useFixedShader(const FixedShaderParam& param)
{
    if (!m_initialised)
        return notReady();
    QOpenGLShaderProgram& p = *m_fixed;
    if (!p.bind()) {
        std::printf("Fail To bind Fixed Shader Program!\n");
        return false;
    }
    const SceneMatrices m = sceneMatrices();
    const bramesh::Matrix4 modelView = fixedModelView(m);
    p.setUniformValue("ModelViewMat4", toQt(modelView));
    p.setUniformValue("ProjectionMat4", fromGL(m.projectionGL));
    p.setUniformValue("NormalMatrix", toQt(PublicFunc::getNormalMatrix(modelView)));
    p.setUniformValue("Color", toQt(param.color));
    p.setUniformValue("Lighting", int(param.lighting));
    Light* light = scene().light();
    // Without a light, this program gets a substitute along +z with ambient 0.3 and diffuse 0.7,
    // which add up to 1, where the model programs get default-constructed values. The light
    // uniforms are sent even when lighting is off.
    const bramesh::Vector3 d = light ? light->direction : bramesh::Vector3(0, 0, 1);
    p.setUniformValue("LightAmbient", toQt(light ? light->ambient : Color(0.3f, 0.3f, 0.3f, 1)));
    p.setUniformValue("LightDiffuse", toQt(light ? light->diffuse : Color(0.7f, 0.7f, 0.7f, 1)));
    p.setUniformValue("LightDirection", QVector3D(d.x, d.y, d.z));
    return true;
}

void ShaderManager::unuseFixedShader()
{
    if (!m_initialised) {
        notReady();
        return;
    }
    m_fixed->release();
}

} // namespace graph
