#pragma once

// The abstract printable object: everything loaded, placed on a tray,
// edited, coloured, exported and sliced. Held through std::shared_ptr
// (ModelPtr); its identity is its address. The full matrix is the user
// transform times the import matrix; moves, rotations and scalings are
// applied in front of the user transform.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QMetaType>

#include "bramesh/AABB.h"
#include "bramesh/Matrix3.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Rect.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/Object.h"
#include "graph/Types.h"

namespace bramesh {
class Plane;
class Ray;
struct intersectface_t;
struct meshCheck_t;
} // namespace bramesh

namespace graph {

class HoleStructure;
class ModelShaderParam33;
class ShaderParam;
class ModelGroup;
class Tray;
struct PickInfo;
struct VdbDiagnoseResult;

// One facet as the fix-model mode adds and removes it: its three corners.
struct _Triangle
{
    bramesh::Vector3 vertex[3];
};

class Model : public Object
{
public:
    struct AssemblyPose
    {
        bramesh::Matrix4 first;
        bramesh::Matrix4 second;
    };

    // What the pure-transparent effect replaced.
    struct PureTransparentState
    {
        Color color;
        ColorMode colorMode = ColorMode::Uniform;
        bool colorModeChanged = false;
        std::uint32_t colorIndex = 0;
        std::uint32_t backgroundColorIndex = 6;
        std::uint32_t infillColorIndex = 6;
        bool overrideTex = false;
        int pureTransparentAux = 0;
    };

    // Everything a transform changes, for undo; holes are shared.
    struct TransformState
    {
        bramesh::Matrix4 initMatrix;
        bramesh::Matrix4 transformedMatrix;
        bramesh::Matrix3 rotation;
        bramesh::Vector3 translation;
        bramesh::Vector3 scaleFactor;
        bramesh::Vector3 modelScale;
        bool packingFlag = false;
        bramesh::AABB packingBox;
        std::vector<std::pair<std::shared_ptr<HoleStructure>, bramesh::Matrix4>> holeMatrices;
    };

    explicit Model(const std::string& name);
    // Copies name, sequence, colours, transform and the hole list (the same
    // hole objects); no tray, group, file name, collision, array-preview
    // mark or assembly pose, and a fresh Object state.
    Model(const Model& other);
    Model& operator=(const Model&) = delete;
    ~Model() override;

    // Object hooks: a redraw request and the dirty flag go to the scene.
    void needUpdate() override;
    void needResave() override;

    // --- drawing (GUI thread, view's context current) --------------------
    virtual void render(DisplayMode mode, ColorEffect effect, float opacity) {}
    virtual void renderHole(float opacity);
    virtual void renderForImage(float opacity) {}
    virtual void renderForImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView, float opacity) {}
    virtual void renderForStencil(const bramesh::Vector2& ndcWidth, const Color& color, float opacity) {}
    virtual void renderForStencil(const Color& color, float opacity) {}
    virtual void renderProjectionImage(const Color& color) {}
    virtual void renderProjectionImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView,
                                       const Color& color) {}
    // Corner marks of the box widened by the offset, on the floor.
    virtual void renderContour(const bramesh::Vector3& offset);
    virtual void renderPoints();
    virtual void renderEdges();
    virtual void renderGradualEdges();
    virtual void renderOutline(ModelShaderParam33* param);
    // Display mode 0 filled surfaces, 1 points, 2 lines.
    virtual void renderData(DisplayMode mode, ShaderParam* param) {}
    // Multiply the top of the drawing matrix stack (GLWrapper.h) by the
    // real matrix, or by the given one.
    virtual void transform() const;
    virtual void transform(const bramesh::Matrix4& m) const;
    virtual void renderBoundingBox();
    virtual void clearImageCache() {}
    // The sixteen line vertices (x, y, z) of renderContour.
    std::vector<float> contourVertices(const bramesh::Vector3& offset) const;

    // --- identity, names, membership -------------------------------------
    virtual bool isUnrenderable() const { return false; }
    virtual void updateDisplayMode(DisplayMode) {}
    virtual int sequence() const { return m_sequence; }
    virtual void setSequence(int sequence);
    virtual std::string name() const { return m_name; }
    virtual void setName(const std::string& name);
    virtual std::string fileName() const { return m_fileName; }
    virtual void setFileName(const std::string& fileName);
    virtual bool isError() const { return false; }
    virtual bool isOutofFrame() const;
    virtual ColorMode colorMode() const { return m_colorMode; }
    virtual void setColorMode(ColorMode mode, bool changed);
    virtual bool isColorModeChanged() const { return m_colorModeChanged; }
    virtual Color color() const { return m_color; }
    virtual void setColor(const Color& color, std::uint32_t index);
    virtual std::uint32_t colorIndex() const { return m_colorIndex; }
    virtual void setBackgroundColorIndex(std::uint32_t index);
    virtual std::uint32_t backgroundColorIndex() const { return m_backgroundColorIndex; }
    virtual void setInfillColorIndex(std::uint32_t index);
    virtual std::uint32_t infillColorIndex() const { return m_infillColorIndex; }
    virtual bool splitFlag() const { return m_splitFlag; }
    virtual void setSplitFlag(bool flag) { m_splitFlag = flag; }
    virtual std::shared_ptr<Tray> tray() const { return m_tray; }
    // Scene-wide walks ask this of every model; it takes no reference.
    bool isOnTray(const Tray* tray) const { return m_tray.get() == tray; }
    virtual void setTray(std::shared_ptr<Tray> tray);
    virtual bool isCurrentTray() const;
    virtual int materialType() const { return m_materialType; }
    virtual void setMaterialType(int type, const std::string& materialName);
    virtual std::string fullName() const;

    // --- boxes ------------------------------------------------------------
    // The cached box; the kinds recompute it when it is stale.
    virtual const bramesh::AABB& aabb() const { return m_aabb; }
    // The cached box widened by the support offset.
    virtual bramesh::AABB allAABB() const;
    virtual bramesh::Rect projectRect(const bramesh::Matrix4& view, const double* projection,
                                      const int* viewport) const;
    virtual std::shared_ptr<Model> duplicate() const { return nullptr; }
    // Marks the box stale; while it already is, repeats no notice.
    virtual void needUpdateAABB();

    // --- picking ----------------------------------------------------------
    virtual bool pointPick(PickInfo& info, const bramesh::Ray& ray, FixMode mode) = 0;
    virtual bool pointPickHole(PickInfo& info, const bramesh::Ray& ray);
    virtual bool rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                               const bramesh::Vector2& corner2, const bramesh::Matrix4& view,
                               const double* projection, const int* viewport) = 0;
    virtual bool rectanglePickHole(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                                   const bramesh::Vector2& corner2, const bramesh::Matrix4& viewProjection,
                                   const double* projection, const int* viewport);
    virtual bool planeIntersect(bramesh::Plane plane) = 0;

    // --- checks and facet edits (the kinds override) ----------------------
    virtual void setCheckResult(bramesh::meshCheck_t result);
    virtual void getCheckResult(bramesh::meshCheck_t& result) {}
    virtual void setVdbCheckResult(VdbDiagnoseResult result);
    virtual void getVdbCheckResult(VdbDiagnoseResult& result) {}
    virtual void setOriginalCheckResult(bramesh::meshCheck_t result);
    virtual void getOriginalCheckResult(bramesh::meshCheck_t& result) {}
    virtual bool hasMarkedFacet() = 0;
    virtual bool isModelRepaired() = 0;
    // Facet and shell views of the repair mode. Both kinds keep them empty:
    // the repair view works through the render mesh's defect data.
    virtual void getShellsVisible(std::vector<bool>& visible) {}
    virtual void showShell(int shell, bool show) {}
    virtual void selectShells(std::vector<int> shells, bool select) {}
    virtual void showErrFaces(std::vector<int>& faces, bool show, const Color& color, int kind) {}
    virtual void showIntersectFaces(const std::vector<std::vector<bramesh::intersectface_t>>& faces, bool show) {}
    virtual void showErrLines(const std::vector<std::vector<bramesh::Vector3>>& lines, bool show, const Color& color) {}
    virtual void unMarkAllFacet() {}
    virtual void invertMarkFacet() {}
    virtual void hideMarkedFacet() {}
    virtual void showAllFacet() {}
    virtual void recoverMeshData() {}
    virtual void recoverMeshView(RecoverViewType type) {}
    virtual void initPickVertexs() {}
    virtual void setSelectHoles(std::vector<int> holes) {}
    virtual void repairFlag(bool on) {}
    // No part is made here; the output stays as it was.
    virtual void shellToPart(std::shared_ptr<Model>& part, const int& shell, ProgressCallback progress, void* user) {}
    virtual void getDeleteMarkedFacets(std::vector<std::uint32_t>& facets) {}
    virtual void deletdMarkedFacet(std::vector<std::uint32_t>& facets) {}
    virtual void setDeleteMarkedFacets(std::vector<std::uint32_t> facets) {}
    virtual void addFacet(_Triangle facet) {}
    virtual void deleteFacet(_Triangle facet) {}
    virtual void deleteShell(const std::vector<int>& shells, ProgressCallback progress, void* user) {}
    virtual bool updateMeshData(bool& changed, ProgressCallback progress, void* user) = 0;
    virtual void isModelChanged(bool& changed) {}
    virtual void setModelChanged(bool changed) {}

    // --- flags and effects ------------------------------------------------
    virtual void setCollide(bool collide);
    virtual bool isCollide() const { return m_collide; }
    // The highlight wrap is always off with value 0 in this system.
    virtual void setHighlightWrap(bool on, float value);
    virtual bool isHighlightWrap() const { return false; }
    virtual float highlightWrapValue() const { return 0.0f; }
    virtual void setOuterWrap(bool on) { m_outerWrap = on; }
    virtual bool isOuterWrap() const { return m_outerWrap; }
    virtual void setOverrideTex(bool on);
    virtual bool isOverrideTex() const { return m_overrideTex; }
    virtual std::uint64_t shapeDitherHashCode() { return 0; }
    virtual bramesh::Vector3 modelCenter() const = 0;
    virtual void duplicateHoles(std::shared_ptr<Model> target) const;
    virtual void updateVolume(ProgressCallback progress, void* user) {}
    // Colour for the current status from the display colour table.
    virtual Color statusColor() const;

    // --- membership and assembly (not virtual) ----------------------------
    std::shared_ptr<ModelGroup> modelGroup() const { return m_modelGroup; }
    void setModelGroup(std::shared_ptr<ModelGroup> group);
    ModelAssembledAttr assembledAttr() const { return m_assembledAttr; }
    void setModelAssembled(ModelAssembledAttr attr);
    int assemblyPartPriority() const { return m_assemblyPartPriority; }
    void setAssemblyPartPriority(int priority) { m_assemblyPartPriority = priority; }
    const std::optional<AssemblyPose>& assemblyPose() const { return m_assemblyPose; }
    void setAssemblyPose(std::optional<AssemblyPose> pose) { m_assemblyPose = std::move(pose); }
    const bramesh::Matrix4& originalMatrix() const { return m_originalMatrix; }
    void setOriginalMatrix(const bramesh::Matrix4& m) { m_originalMatrix = m; }
    const bramesh::AABB& assemblyBox() const { return m_assemblyBox; }
    void setAssemblyBox(const bramesh::AABB& box) { m_assemblyBox = box; }
    bool isArrayPreview() const { return m_arrayPreview; }
    void setArrayPreview(bool on) { m_arrayPreview = on; }
    int sourceKind() const { return m_sourceKind; }
    void setSourceKind(int kind) { m_sourceKind = kind; }
    ModelColorType colorType() const { return m_colorType; }
    void setColorType(ModelColorType type) { m_colorType = type; }
    Color printPreviewColor() const { return m_printPreviewColor; }
    void updatePrintPreviewColor(const Color& color);

    // --- transparency effects ---------------------------------------------
    bool isPureTransparentEffect() const;
    void setSemiTransparentEffect(bool on, float opacity);
    void setPureTransparentEffect(bool on, ColorMode fallbackMode);
    // What the two effects saved, as project files keep and restore it.
    const std::optional<PureTransparentState>& pureTransparentState() const { return m_pureTransparentState; }
    void setPureTransparentState(std::optional<PureTransparentState> state) { m_pureTransparentState = std::move(state); }
    const std::optional<std::pair<std::uint32_t, std::uint32_t>>& semiTransparentSaved() const
    {
        return m_semiTransparentSaved;
    }
    void setSemiTransparentSaved(std::optional<std::pair<std::uint32_t, std::uint32_t>> saved)
    {
        m_semiTransparentSaved = std::move(saved);
    }

    // --- holes --------------------------------------------------------------
    const std::vector<std::shared_ptr<HoleStructure>>& holes() const { return m_holes; }
    void addHole(std::shared_ptr<HoleStructure> hole);
    void removeHole(std::shared_ptr<HoleStructure> hole);
    void clearHoles();

    // --- volume -------------------------------------------------------------
    // The mesh volume scaled by the accumulated and the import scale.
    float getVolume(ProgressCallback progress, void* user);
    void needUpdateVolume() { m_volumeStale = true; }

    // --- transforms ---------------------------------------------------------
    void setInitMatrix(const bramesh::Matrix4& m);
    const bramesh::Matrix4& initMatrix() const { return m_initMatrix; }
    void setTransformedMatrix(const bramesh::Matrix4& m);
    const bramesh::Matrix4& transformedMatrix() const { return m_transformedMatrix; }
    bramesh::Matrix4 fullTransformedMatrix() const;
    // The full matrix with the scene's scale ratios in front.
    bramesh::Matrix4 realTransformedMatrix() const;
    void translate(const bramesh::Vector3& offset);
    void translate(const bramesh::Matrix4& m);
    void setTranslation(const bramesh::Vector3& position);
    bramesh::Vector3 translation() const { return m_translation; }
    // angle in radians; axis must be unit length.
    void rotate(const bramesh::Vector3& axis, float angle, RotatePolicy policy, const bramesh::Vector3& centre);
    void rotate(const bramesh::Matrix3& r, RotatePolicy policy, const bramesh::Vector3& centre);
    void setRotation(const bramesh::Matrix3& target, RotatePolicy policy, const bramesh::Vector3& centre);
    bramesh::Matrix3 rotation() const { return m_rotation; }
    void scale(const bramesh::Vector3& factors, ScalePolicy policy, const bramesh::Vector3& centre);
    void setScale(const bramesh::Vector3& target, ScalePolicy policy, const bramesh::Vector3& centre);
    bramesh::Vector3 scaleFactor() const { return m_scaleFactor; }
    void mirror(AxisType axis, const bramesh::Vector3& centre);
    bramesh::Vector3 modelScale() const { return m_modelScale; }
    void setModelScale(const bramesh::Vector3& s) { m_modelScale = s; }
    TransformState captureTransformState() const;
    void restoreTransformState(const TransformState& state);
    void setPackingAttr(bool flag, bramesh::AABB box);
    bool packingFlag() const { return m_packingFlag; }
    const bramesh::AABB& packingBox() const { return m_packingBox; }
    void setSupportOffset(const bramesh::Vector3& offset);
    const bramesh::Vector3& supportOffset() const { return m_supportOffset; }
    bool isAABBStale() const { return m_aabbStale; }

protected:
    void renderFixedPass(DisplayMode mode);
    // The model centre (modelCenter() through the full matrix).
    bramesh::Vector3 transformedCenter() const;
    void applyUserMatrix(const bramesh::Matrix4& m);
    void setTransformFields(const bramesh::Matrix4& init, const bramesh::Matrix4& transformed,
                            const bramesh::Matrix3& rotation, const bramesh::Vector3& translation,
                            const bramesh::Vector3& scaleFactor, const bramesh::Vector3& modelScale);

    mutable bool m_aabbStale = false;
    int m_sequence = 0;
    float m_meshVolume = 0.0f;
    bool m_volumeStale = true;
    std::string m_name;
    std::string m_fileName;
    mutable bramesh::AABB m_aabb = bramesh::AABB::invalid;
    bramesh::Matrix4 m_initMatrix = bramesh::Matrix4::identity;
    bramesh::Matrix4 m_transformedMatrix = bramesh::Matrix4::identity;
    bramesh::Matrix3 m_rotation = bramesh::Matrix3::identity;
    bramesh::Vector3 m_translation;
    bramesh::Vector3 m_scaleFactor{1.0f, 1.0f, 1.0f};
    bramesh::Vector3 m_modelScale{1.0f, 1.0f, 1.0f};
    ModelColorType m_colorType = ModelColorType::Normal;
    std::vector<std::shared_ptr<HoleStructure>> m_holes;
    std::shared_ptr<ModelGroup> m_modelGroup;
    std::shared_ptr<Tray> m_tray;
    int m_materialType = 1;
    bool m_splitFlag = false;
    bool m_packingFlag = false;
    bramesh::AABB m_packingBox = bramesh::AABB::zero;
    mutable bool m_outOfFrameStale = true;
    mutable bool m_outOfFrame = false;
    Color m_color;
    Color m_printPreviewColor;
    Color m_savedColor;
    std::uint32_t m_savedColorIndex = 0;
    bool m_savedColorValid = false;
    ColorMode m_colorMode = ColorMode::Uniform;
    bool m_colorModeChanged = false;
    std::uint32_t m_colorIndex = 0;
    std::uint32_t m_backgroundColorIndex = 6;
    std::uint32_t m_infillColorIndex = 6;
    bool m_arrayPreview = false;
    bramesh::Matrix4 m_originalMatrix = bramesh::Matrix4::identity;
    std::optional<AssemblyPose> m_assemblyPose;
    int m_assemblyPartPriority = 0;
    ModelAssembledAttr m_assembledAttr = ModelAssembledAttr::None;
    int m_pureTransparentAux = 0;
    int m_sourceKind = 0;
    bramesh::AABB m_assemblyBox;
    bramesh::Vector3 m_supportOffset;
    bool m_collide = false;
    bool m_highlightWrapOn = false;
    float m_highlightWrapLevel = 0.0f;
    bool m_overrideTex = false;
    std::optional<PureTransparentState> m_pureTransparentState;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> m_semiTransparentSaved;
    bool m_outerWrap = false;
};

using ModelPtr = std::shared_ptr<Model>;

} // namespace graph

// Models travel through queued signals (selection, loading results).
Q_DECLARE_METATYPE(graph::ModelPtr)
