/*
 * Implements the EditManager interface, so callers can work through the base pointer; a few
 * helpers without override are reachable only through this class. Models and groups come in as
 * shared pointers, and results go back as a bool, an int code or through reference parameters. The
 * only instance data is the state of a drag, which has to survive from beginDragPickedModel
 * through the dragPickedModel calls to endDragPickedModel. Selection, groups and undo history have
 * no field here, so they must be reached elsewhere on each call.
 */
#pragma once

// The edit manager: builds the commands of every edit and hands them to the
// command manager. GUI thread, except layoutModels, which the automatic
// layout task calls on its worker.

#include <functional>
#include <memory>

#include "graph/EditManager.h"

namespace graph {

class RenderMesh;

// Holds a unique_ptr member, so a manager cannot be copied; the drag state belongs to exactly one
// instance.
class EditManagerImpl : public EditManager
{
public:
    using ManipulationFactory = std::function<std::unique_ptr<ModelManipulation>()>;

    EditManagerImpl();
    // The base destructor is virtual, so deleting through an EditManager pointer also runs this
    // one and releases the manipulator.
    ~EditManagerImpl() override;

    // The scene's drag manipulator is made by the interactive scene code,
    // which installs its factory; without one no drag starts.
    static void setManipulationFactory(ManipulationFactory factory);

    bool initialize(const QString& path) override;
    void uninitialize() override;
    bool addModel(const ModelList& models, bool pick) override;
    bool deleteModel(const ModelList& models) override;
    bool replaceModel(const ModelList& newModels, const ModelList& replaced) override;

    bool centerAndPlatformModel(const ModelList& models) override;
    bool centerAndPlatformModel2(const ModelList& models) override;
    bool putModelInViewport(const ModelList& models) override;

    // Returns 0 on success, unlike the neighbouring bool edits: testing the result as a truth
    // value would take code 2, out of memory, for success.
    int duplicatePickedModel(ModelList& copies, bool inGroup) override;
    int arrayPickedModel(ModelList& copies, int countX, int countY, int countZ, float gapX, float gapY, float gapZ,
                         bool preview) override;

    int deletePreviewModel() override;
    bool deletePickedModel() override;
    bool translatePickedModel(float x, float y, float z) override;
    // Overload resolution goes by argument count: two arguments choose this view-relative step,
    // three floats choose the translation along x, y and z.
    bool translatePickedModel(MoveDirection direction, float distance) override;
    bool rotatePickedModel(float x, float y, float z, float angle) override;
    bool platformPickedModel(const ModelList& models) override;
    bool centerPickedModel() override;
    bool maximizePickedModel(bool uniform, float margin, const SupportBoundary& boundary) override;
    bool scalePickedModel(float x, float y, float z) override;
    bool resetPickedModelPosition() override;
    bool resetPickedModelRotation() override;
    bool resetPickedModelScale() override;
    // Reports the dragging flag alone; while dragArmed is set and dragging is still false, the
    // answer is false.
    bool isDragging() override { return dragging; }
    void setDraggingMode(const DraggingMode& mode) override;
    DraggingMode getDraggingMode() override;
    void beginDragPickedModel(int x, int y) override;
    void dragPickedModel(int x, int y, bool vertical) override;
    void getDragTextInfo(TextInfo& first, TextInfo& second, TextInfo& third) override;
    void endDragPickedModel() override;

    bool canUndo() override;
    bool canRedo() override;
    bool undo() override;
    bool redo() override;
    unsigned getPickedModelCount() override;
    unsigned getPickedModelSize(float& x, float& y, float& z) override;
    unsigned getPickedModelPosition(float& x, float& y, float& z) override;

    bool orientModels(const std::vector<ModelLayoutOrient>& orients) override;
    // Lists and rotations are matched by index, so three model lists need three matrices.
    bool orientModels(const ModelLayoutOrient2& orient) override;
    // A non-zero result is not always an error: kLayoutKept (4) means the models were deliberately
    // left where they stood.
    int layoutModels(float spacing, bool pickedOnly, LayoutMethod method, const bramesh::AABB& region,
                     ProgressCallback progress, void* user) override;
    // Takes the same arguments as layoutModels but is not virtual, so it cannot be called through
    // an EditManager pointer.
    int layoutModels_Pro(float spacing, bool pickedOnly, LayoutMethod method, const bramesh::AABB& region,
                         ProgressCallback progress, void* user);

    void clearCurrentCommandStack() override;
    int levelModel(const std::shared_ptr<Model>& model) override;
    bool rotateModelByDrawingPin(bool record) override;
    int layoutModel(const ModelList& models) override;
    // Replaces the base version, which ignores pending and forwards to the one-list overload. Both
    // overloads are declared here because declaring just one would hide the other from calls made
    // on this class.
    int layoutModel(const ModelList& models, const ModelList& pending) override;

    void resetPreviewHole() override;
    void replaceSplitedHoleModels(const ModelList& oldModels, std::vector<ModelList>& results) override;
    // The fixed list is a non-const reference, so the caller's own list may be changed by the
    // call.
    bool layoutSplitedHoles(const std::vector<ModelList>& results, const ModelList& newModels, ModelList& fixed);

    std::string groupGetName(const std::shared_ptr<ModelGroup>& group) override;
    int groupSetName(const std::shared_ptr<ModelGroup>& group, const std::string& name) override;
    void setGroupRefName(const std::shared_ptr<ModelGroup>& group, bool ref) override;
    std::shared_ptr<ModelGroup> groupCreate(const ModelList& models, const std::string& name, bool assembly) override;
    ModelList groupGetModels(const std::shared_ptr<ModelGroup>& group) override;
    std::shared_ptr<ModelGroup> getParentGroup(const std::shared_ptr<ModelGroup>& group) override;
    int groupRemoveModels(const std::shared_ptr<ModelGroup>& group, const ModelList& models) override;
    int groupDestroy(const std::shared_ptr<ModelGroup>& group) override;
    std::shared_ptr<ModelGroup> getModelGroup(const std::shared_ptr<Model>& model) override;
    int getGroupLevel(const std::shared_ptr<ModelGroup>& group) override;
    int getModelLevel(const std::shared_ptr<Model>& model) override;

    void setModelName(const std::shared_ptr<Model>& model, const std::string& name) override;
    bool isMeshModel(const std::shared_ptr<Model>& model) override;
    void setLabelAddMode(LabelAddMode mode) override;
    void setPickedModelColor(const Color& color, unsigned index, bool flag) override;

    void createBox(ModelList& out, float x, float y, float z) override;
    void createCylinder(ModelList& out, float radius, float height, float coarseness) override;
    void createCone(ModelList& out, float bottomRadius, float topRadius, float height, float coarseness) override;
    void createPrism(ModelList& out, float radius, float height, int sides) override;
    void createSphere(ModelList& out, float radius, float coarseness) override;
    void createRoundedBox(ModelList& out, float x, float y, float height, float radius, float coarseness) override;
    std::shared_ptr<Model> createPart(const std::shared_ptr<RenderMesh>& mesh, int index);

    ModelList assemblyPartOrder(const std::shared_ptr<ModelGroup>& group) override;
    bool setAssemblyPartPriority(const std::shared_ptr<Model>& part, int priority) override;
    int disAssembledModel(const ModelList& parts) override;
    int assembledModel(const ModelList& parts) override;
    ModelAssembledAttr modelAssembledAttr(const std::shared_ptr<Model>& model) override;
    bool pickedModelsGroupState(bool plainGrouping) override;
    int getGroupState(const ModelList& models) override;

    bool restoreModelState(bool pickedOnly) override;
    void getAssembleAttrModels(std::vector<ModelList>& out, const ModelList& models) override;

private:
    bool canEdit() const;

    // These drag fields are plain members without a lock or atomic, so code running on the layout
    // worker must not touch them while the GUI thread uses them.
    bool dragging = false;
    bool dragArmed = false;
    // Owned here, as the factory hands over a unique_ptr; null until one is stored, so check it
    // before use.
    std::unique_ptr<ModelManipulation> manipulation;
    int pressX = 0;
    int pressY = 0;
};

} // namespace graph
