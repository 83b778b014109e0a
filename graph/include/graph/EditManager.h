#pragma once

// The interface through which the graph facade edits the scene. Most
// operations record one undoable command on the command stack of the
// scene's render mode; the picked models are those of the current tray.

#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/EditLayout.h"
#include "graph/ModelManipulation.h"
#include "graph/SupportBoundary.h"
#include "graph/Types.h"

namespace graph {

class Model;
class ModelGroup;

using ModelList = std::vector<std::shared_ptr<Model>>;

// Step directions of the overlay menu, relative to the view.
enum class MoveDirection : std::int32_t { Left = 0, Right = 1, Front = 2, Back = 3, Up = 4, Down = 5 };

// One orientation request: turn direction onto target. With one model the
// direction is in its own coordinates, otherwise in the scene's.
struct ModelLayoutOrient
{
    ModelList models;
    bramesh::Vector3 direction;
    bramesh::Vector3 target;
};

// One rotation (upper-left 3x3) per model list.
struct ModelLayoutOrient2
{
    std::vector<ModelList> modelLists;
    std::vector<bramesh::Matrix4> rotations;
};

class EditManager
{
public:
    virtual ~EditManager() = default;

    virtual bool initialize(const QString& path) = 0;
    virtual void uninitialize() = 0;
    virtual bool addModel(const ModelList& models, bool pick) = 0;
    virtual bool deleteModel(const ModelList& models) = 0;
    virtual bool replaceModel(const ModelList& newModels, const ModelList& replaced) = 0;

    virtual bool centerAndPlatformModel(const ModelList& models) = 0;
    virtual bool centerAndPlatformModel2(const ModelList& models) = 0;
    virtual bool putModelInViewport(const ModelList& models) = 0;

    // 0 done; 1 nothing to do or an unknown exception; 2 out of memory;
    // 3 another exception.
    virtual int duplicatePickedModel(ModelList& copies, bool inGroup) = 0;
    virtual int arrayPickedModel(ModelList& copies, int countX, int countY, int countZ, float gapX, float gapY,
                                 float gapZ, bool preview) = 0;

    virtual int deletePreviewModel() = 0;
    virtual bool deletePickedModel() = 0;
    virtual bool translatePickedModel(float x, float y, float z) = 0;
    virtual bool translatePickedModel(MoveDirection direction, float distance) = 0;
    // angle in degrees
    virtual bool rotatePickedModel(float x, float y, float z, float angle) = 0;
    virtual bool platformPickedModel(const ModelList& models) = 0;
    virtual bool centerPickedModel() = 0;
    // The largest size at which the picked models and their supports fit
    // the build volume, keeping margin (mm) free on each side.
    virtual bool maximizePickedModel(bool uniform, float margin, const SupportBoundary& boundary) = 0;
    virtual bool scalePickedModel(float x, float y, float z) = 0;
    virtual bool resetPickedModelPosition() = 0;
    virtual bool resetPickedModelRotation() = 0;
    virtual bool resetPickedModelScale() = 0;
    virtual bool isDragging() = 0;
    virtual void setDraggingMode(const DraggingMode& mode) = 0;
    virtual DraggingMode getDraggingMode() = 0;
    virtual void beginDragPickedModel(int x, int y) = 0;
    virtual void dragPickedModel(int x, int y, bool vertical) = 0;
    virtual void getDragTextInfo(TextInfo& first, TextInfo& second, TextInfo& third) = 0;
    virtual void endDragPickedModel() = 0;

    virtual bool canUndo() = 0;
    virtual bool canRedo() = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual unsigned getPickedModelCount() = 0;
    virtual unsigned getPickedModelSize(float& x, float& y, float& z) = 0;
    virtual unsigned getPickedModelPosition(float& x, float& y, float& z) = 0;

    virtual bool orientModels(const std::vector<ModelLayoutOrient>& orients) = 0;
    virtual bool orientModels(const ModelLayoutOrient2& orient) = 0;
    // 0 done, 1, 2 (out of memory) and 3 failed; kLayoutKept when the
    // layout would have left fewer models on the tray and clear than stand
    // there now, so nothing moved.
    static constexpr int kLayoutKept = 4;
    virtual int layoutModels(float spacing, bool pickedOnly, LayoutMethod method, const bramesh::AABB& region,
                             ProgressCallback progress, void* user) = 0;

    virtual void clearCurrentCommandStack() = 0;
    virtual int levelModel(const std::shared_ptr<Model>& model) = 0;
    // Lays the pinned model on the face the drawing pin stands on; false
    // without facet picking, a shown pin or a mesh model under it.
    virtual bool rotateModelByDrawingPin(bool record) = 0;
    virtual int layoutModel(const ModelList& models) = 0;
    // As layoutModel, with `pending` (models of the same load that are placed
    // after these) left out of the obstacles: they are about to move.
    // Without an override pending is not known and counts as placed.
    // A block of several models (or groups) with no clear spot inside the
    // frame as a whole is placed one model or group after another instead.
    virtual int layoutModel(const ModelList& models, const ModelList& pending) { return layoutModel(models); }

    virtual void resetPreviewHole() = 0;
    virtual void replaceSplitedHoleModels(const ModelList& oldModels, std::vector<ModelList>& results) = 0;

    virtual std::string groupGetName(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual int groupSetName(const std::shared_ptr<ModelGroup>& group, const std::string& name) = 0;
    virtual void setGroupRefName(const std::shared_ptr<ModelGroup>& group, bool ref) = 0;
    virtual std::shared_ptr<ModelGroup> groupCreate(const ModelList& models, const std::string& name,
                                                    bool assembly) = 0;
    virtual ModelList groupGetModels(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual std::shared_ptr<ModelGroup> getParentGroup(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual int groupRemoveModels(const std::shared_ptr<ModelGroup>& group, const ModelList& models) = 0;
    virtual int groupDestroy(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual std::shared_ptr<ModelGroup> getModelGroup(const std::shared_ptr<Model>& model) = 0;
    virtual int getGroupLevel(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual int getModelLevel(const std::shared_ptr<Model>& model) = 0;

    virtual void setModelName(const std::shared_ptr<Model>& model, const std::string& name) = 0;
    virtual bool isMeshModel(const std::shared_ptr<Model>& model) = 0;
    virtual void setLabelAddMode(LabelAddMode mode) = 0;
    virtual void setPickedModelColor(const Color& color, unsigned index, bool flag) = 0;

    virtual void createBox(ModelList& out, float x, float y, float z) = 0;
    virtual void createCylinder(ModelList& out, float radius, float height, float coarseness) = 0;
    virtual void createCone(ModelList& out, float bottomRadius, float topRadius, float height, float coarseness) = 0;
    virtual void createPrism(ModelList& out, float radius, float height, int sides) = 0;
    virtual void createSphere(ModelList& out, float radius, float coarseness) = 0;
    virtual void createRoundedBox(ModelList& out, float x, float y, float height, float radius,
                                  float coarseness) = 0;

    virtual std::vector<std::shared_ptr<Model>> assemblyPartOrder(const std::shared_ptr<ModelGroup>& group) = 0;
    virtual bool setAssemblyPartPriority(const std::shared_ptr<Model>& part, int priority) = 0;
    virtual int disAssembledModel(const ModelList& parts) = 0;
    virtual int assembledModel(const ModelList& parts) = 0;
    virtual ModelAssembledAttr modelAssembledAttr(const std::shared_ptr<Model>& model) = 0;
    virtual bool pickedModelsGroupState(bool plainGrouping) = 0;
    virtual int getGroupState(const ModelList& models) = 0;

    virtual bool restoreModelState(bool pickedOnly) = 0;
    virtual void getAssembleAttrModels(std::vector<ModelList>& out, const ModelList& models) = 0;
};

} // namespace graph
