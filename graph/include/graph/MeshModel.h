#pragma once

// The model kind drawn from a triangle mesh: every model read from a mesh
// file or produced by editing or repair. Shares its RenderMesh with the
// models made from it by duplicate(); snapshotForEstimate() makes a deep
// copy for background work. The repair review keeps the meshes before and
// after an automatic repair until the user keeps one.

#include <cstdint>
#include <memory>
#include <mutex>

#include "bramesh/MeshCheck.h"
#include "bramesh/Plane.h"
#include "graph/MeshDefectData.h"
#include "graph/Model.h"

namespace graph {

class RenderMesh;

class MeshModel : public Model
{
public:
    // One side of a repair review.
    struct RepairState
    {
        std::shared_ptr<RenderMesh> mesh;
        std::uint64_t meshRevision = 0;
        VdbDiagnoseResult vdbResult;
        bramesh::meshCheck_t checkResult;
        std::int32_t errorFlag = 0;
        std::int32_t colorMode = 1;
        bool modelChanged = false;
        bramesh::Matrix4 initMatrix;
        bramesh::Matrix4 transformedMatrix;
        bramesh::Matrix4 originalMatrix;
        bramesh::Matrix3 rotation;
        bramesh::Vector3 translation;
        bramesh::Vector3 scaleFactor;
        bramesh::Vector3 modelScale;
    };

    struct RepairReview
    {
        RepairState before;
        RepairState after;
        bool showingBefore = false;
    };

    explicit MeshModel(const std::shared_ptr<RenderMesh>& mesh);
    // Shares the mesh; fresh mutexes, no review; the check result goes into
    // both check records.
    MeshModel(const MeshModel& other);
    // As above with another mesh, also carrying priority, group, tray, file
    // name, support offset and visibility.
    MeshModel(const MeshModel& other, const std::shared_ptr<RenderMesh>& mesh);
    ~MeshModel() override;

    std::shared_ptr<Model> duplicate() const override;
    // Deep copy sharing neither mesh nor materials; safe on any thread.
    std::shared_ptr<MeshModel> snapshotForEstimate() const;
    const std::shared_ptr<RenderMesh>& getModelMesh() const { return m_mesh; }
    void updateMesh();
    void showSteep(bool on);
    bool isSteepShown() const { return m_steepShown; }
    float steepSin() const { return m_steepSin; }
    bool isUnrenderable() const override;
    void getModelColor(DisplayMode mode, Color& color, Color& secondColor) const;

    // --- drawing (GUI thread, view's context current) --------------------
    void render(DisplayMode mode, ColorEffect effect, float opacity) override;
    // The live pass with any mesh (an assembly preview, for instance).
    void renderWithMesh(const std::shared_ptr<RenderMesh>& mesh, DisplayMode mode, ColorEffect effect, float opacity);
    void beginRender(DisplayMode mode, bool blend);
    void renderForImage(float opacity) override;
    void renderForImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView, float opacity) override;
    void renderForImageWithMesh(const std::shared_ptr<RenderMesh>& mesh, float opacity);
    void renderForImageWithMesh(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4& projection,
                                const bramesh::Matrix4& modelView, float opacity);
    void renderForStencil(const bramesh::Vector2& ndcWidth, const Color& color, float opacity) override;
    void renderForStencil(const Color& color, float opacity) override;
    void renderProjectionImage(const Color& color) override;
    void renderProjectionImage(const bramesh::Matrix4& projection, const bramesh::Matrix4& modelView,
                               const Color& color) override;
    void renderData(DisplayMode mode, ShaderParam* param) override;

    // --- geometry -----------------------------------------------------------
    bool pointPick(PickInfo& info, const bramesh::Ray& ray, FixMode mode) override;
    bool rectanglePick(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1, const bramesh::Vector2& corner2,
                       const bramesh::Matrix4& view, const double* projection, const int* viewport) override;
    const bramesh::AABB& aabb() const override;
    bramesh::Vector3 modelCenter() const override;
    bramesh::Rect projectRect(const bramesh::Matrix4& view, const double* projection,
                              const int* viewport) const override;
    bramesh::Rect projectRect(int shell, const bramesh::Matrix4& view, const double* projection, const int* viewport,
                              bramesh::Vector3& center) const;
    bramesh::Rect projectRect(int index, const bramesh::Matrix4& view, const double* projection, const int* viewport,
                              int kind) const;
    bool planeIntersect(bramesh::Plane plane) override { return false; }
    float calcMeshArea();
    float calcFacetArea(const int& facet);
    const bramesh::Vector3& maxAreaPlaneNormal();
    void updateVolume(ProgressCallback progress, void* user) override;
    std::uint64_t getMeshModelHashCode();
    std::uint64_t shapeDitherHashCode() override;

    // --- checks, error state, facet operations -----------------------------
    void setCheckResult(bramesh::meshCheck_t result) override;
    void getCheckResult(bramesh::meshCheck_t& result) override;
    void setOriginalCheckResult(bramesh::meshCheck_t result) override;
    void getOriginalCheckResult(bramesh::meshCheck_t& result) override;
    void setVdbCheckResult(VdbDiagnoseResult result) override;
    void getVdbCheckResult(VdbDiagnoseResult& result) override;
    void setError(const ErrorFlag& flag);
    ErrorFlag errorFlag() const { return ErrorFlag{m_errorFlag}; }
    bool isError() const override { return m_errorFlag == 1; }
    bool hasMarkedFacet() override { return false; }
    // A classic repair waiting to be accepted or restored.
    bool isModelRepaired() override;
    void deletdMarkedFacet(std::vector<std::uint32_t>&) override { m_modelChanged = true; }
    void deleteFacet(_Triangle) override { m_modelChanged = true; }
    void deleteShell(const std::vector<int>& shells, ProgressCallback progress, void* user) override;
    // Installs a staged classic repair as the model's mesh; false when none
    // is staged. `changed` is left as it is: the new mesh needs a new check.
    bool updateMeshData(bool& changed, ProgressCallback progress, void* user) override;
    // Drops a staged classic repair; the model keeps the mesh it shows.
    void recoverMeshData() override;
    // After a classic repair: whether it changed the staged mesh.
    void repairFlag(bool changed) override;
    // A new model with the facets of one shell (numbered as in the model's
    // triangle check, else by size), in this model's mesh coordinates;
    // the output stays as it was for an index that names no shell.
    void shellToPart(std::shared_ptr<Model>& part, const int& shell, ProgressCallback progress, void* user) override;
    // The result of a classic repair, kept apart until it is accepted.
    void stageClassicRepair(const std::shared_ptr<RenderMesh>& mesh);
    // The mesh the next classic repair works on: the staged one, if any.
    std::shared_ptr<RenderMesh> classicRepairSource() const;
    // Set on parts made from shells until the repair is accepted.
    bool isNewPart() const { return m_newPart; }
    void setNewPart(bool on) { m_newPart = on; }
    void isModelChanged(bool& changed) override { changed = m_modelChanged; }
    void showFaces(const std::vector<int>& faces, bool show) {}
    void selectShell(int shell, bool select) {}
    void setModelChanged(bool changed) override { m_modelChanged = changed; }

    // --- repair review --------------------------------------------------------
    void publishRepairResult(const std::shared_ptr<RenderMesh>& repaired, const VdbDiagnoseResult& result,
                             bool keepReview);
    bool hasPendingRepair() const;
    bool showRepairBefore(bool before);
    bool finishRepairReview(bool keepRepaired);
    RepairState captureRepairState();
    void applyRepairState(const RepairState& state);

private:
    bool isTranslucent(float opacity) const;
    bool blendFor(bool translucent) const;
    void renderForImagePass(const std::shared_ptr<RenderMesh>& mesh, const bramesh::Matrix4* projection,
                            const bramesh::Matrix4* modelView, float opacity);
    void renderProjectionPass(const bramesh::Matrix4* projection, const bramesh::Matrix4* modelView,
                              const Color& color);
    bool isReviewValid() const;
    void setErrorValue(std::int32_t value);

    mutable std::mutex m_reviewMutex;
    std::unique_ptr<RepairReview> m_repairReview;
    bool m_steepShown = false;
    float m_steepSin;
    std::int32_t m_errorFlag = 0;
    std::shared_ptr<RenderMesh> m_mesh;
    bramesh::meshCheck_t m_checkResult;
    bramesh::meshCheck_t m_originalCheckResult;
    mutable std::mutex m_vdbResultMutex;
    std::uint64_t m_vdbResultRevision = 0;
    VdbDiagnoseResult m_vdbResult;
    bool m_modelChanged = false;
    bool m_newPart = false;
    std::shared_ptr<RenderMesh> m_stagedRepair;
    bramesh::Vector3 m_levelNormal;
    bramesh::Vector3 m_levelScale{1.0f, 1.0f, 1.0f};
};

} // namespace graph
