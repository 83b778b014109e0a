#pragma once

// The GLSL 3.30 programs the core draws with, and one parameter record per
// program. Drawing code fills a record, calls the matching use operation,
// binds its buffers, draws, disables its attribute arrays and calls the
// unuse operation. Matrices come from the scene (getMvProjectMatrix), the
// light from the scene light and the eye from the scene camera. Built once
// by initialize() with the view's context current; valid in every context
// that shares with it.

#include <cstdint>
#include <memory>
#include <string>

#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/Types.h"

class QOpenGLShaderProgram;
class QString;

namespace graph {

struct MeshDefectData;

class ShaderParam
{
public:
    virtual ~ShaderParam() = default;
};

class ModelShaderParam33 : public ShaderParam
{
public:
    bool transparentPreview = false;
    bool showDefects = false;
    bool defectBufferReady = false;
    std::shared_ptr<const MeshDefectData> defectData;
    std::uint64_t defectFacetBase = 0;
    Color ambient;
    Color diffuse;
    Color specular;
    float shininess = 0.0f;
    bool textureFlag = false;
    bool showOverhang = false;
    float overhangSin = 0.0f;
    Color overhangColor;
    std::int32_t renderMode = 0; // 0 material colour, 1 per-vertex colour, 2 texture
    bool floorColorFlag = false;
    Color colorOnFloor;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
    bool highlightWrap = false;
    float highlightWrapValue = 0.0f;
    bool useOwnMatrices = false;
    ColorEffect colorEffect = ColorEffect::None;
    float projectMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float mvMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class ModelStencilShaderParam33 : public ShaderParam
{
public:
    Color color;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
    bramesh::Vector2 ndcWidth;
};

class LineShaderParam33 : public ShaderParam
{
public:
    Color color;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
    bramesh::Vector2 ndcWidth;
};

class CircleShaderParam33 : public ShaderParam
{
public:
    Color color;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
};

class FloorClipShaderParam : public ShaderParam
{
public:
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
};

class LineGradualShaderParam : public ShaderParam
{
public:
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    float colorFactor = 1.0f;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
};

class ModelShaderParam : public ShaderParam
{
public:
    // Material lit by the scene light.
    Color ambient{1.0f, 1.0f, 0.0f, 1.0f};
    Color diffuse{1.0f, 1.0f, 0.0f, 1.0f};
    Color specular{1.0f, 1.0f, 0.0f, 1.0f};
    float shininess = 16.0f;
    bool showOverhang = false;
    float overhangSin = 0.0f;
    Color overhangColor;
    Color colorOnFloor;
    bramesh::Matrix4 modelTransform = bramesh::Matrix4::identity;
};

// For the passes that were written against the fixed-function pipeline
// (points and edges, slice contours): the current colour, optionally lit
// by the scene light, placed by the scene's matrices times the top of the
// MatrixStack (GLWrapper.h).
class FixedShaderParam : public ShaderParam
{
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool lighting = false;
};

class ShaderManager
{
public:
    ShaderManager();
    ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    bool initialize();
    bool isInitialized() const { return m_initialised; }
    bool initShaderProgrem(QOpenGLShaderProgram& program, const QString& vertex, const QString& fragment,
                           const QString& geometry);

    bool initModelProgram33();
    bool initModelStencilProgram33();
    bool initModelOutlineProgram33();
    bool initModelClipProgram();
    bool initLineGradualProgram();
    bool initPointsProgram();
    bool initCircleProgram();
    bool initLineProgram();
    bool initModelProgram();
    bool initFixedProgram();

    bool useModelShader33(const ModelShaderParam33& param);
    void unuseModelShader33();
    bool useModelStencilShader33(const ModelStencilShaderParam33& param);
    void unuseModelStencilShader33();
    // The stencil pass over facets with their neighbours (triangles with
    // adjacency); false when this driver could not build it.
    bool useModelOutlineShader33(const ModelStencilShaderParam33& param);
    void unuseModelOutlineShader33();
    bool useFloorClipShader(const FloorClipShaderParam& param);
    void unuseFloorClipShader();
    bool useLineGradualShader(const LineGradualShaderParam& param);
    void unuseLineGradualShader();
    bool useCircleShader(const CircleShaderParam33& param);
    void unuseCircleShader();
    bool useLineShader(const LineShaderParam33& param);
    void unuseLineShader();
    bool useModelShader(const ModelShaderParam& param);
    void unuseModelShader();
    bool useFixedShader(const FixedShaderParam& param);
    void unuseFixedShader();

    static const std::string modelVertexShader, modelFragmentShader;
    static const std::string modelVertexShader33, modelFragmentShader33;
    static const std::string modelStencilVertexShader33, modelStencilGeomShader33, modelStencilFragmentShader33;
    static const std::string modelOutlineGeomShader33;
    static const std::string floorClipVertexShader, floorClipFragmentShader;
    static const std::string lineGradualVertexShader, lineGradualFragmentShader;
    static const std::string pointsVertexShader, pointsFragmentShader;
    static const std::string circleVertexShader33, circleFragmentShader33;
    static const std::string lineVertexShader33, lineGeomShader33, lineFragmentShader33;
    static const std::string fixedVertexShader, fixedFragmentShader;

private:
    bool m_initialised = false;
    std::unique_ptr<QOpenGLShaderProgram> m_model;
    std::unique_ptr<QOpenGLShaderProgram> m_model33;
    std::unique_ptr<QOpenGLShaderProgram> m_modelStencil33;
    std::unique_ptr<QOpenGLShaderProgram> m_modelOutline33;
    bool m_outlineReady = false;
    std::unique_ptr<QOpenGLShaderProgram> m_floorClip;
    std::unique_ptr<QOpenGLShaderProgram> m_lineGradual;
    std::unique_ptr<QOpenGLShaderProgram> m_points;
    std::unique_ptr<QOpenGLShaderProgram> m_circle;
    std::unique_ptr<QOpenGLShaderProgram> m_line;
    std::unique_ptr<QOpenGLShaderProgram> m_fixed;
};

} // namespace graph
