#pragma once

// What the editing code asks of the layout subsystem: free spots beside the
// tray's models and the 3D packing of a tray. The layout subsystem installs
// its factory at start-up; without one no placement moves anything.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Matrix4.h"
#include "bramesh/Vector3.h"
#include "graph/Types.h"

namespace graph {

class Model;

using ModelList = std::vector<std::shared_ptr<Model>>;

enum class LayoutMethod : std::int32_t { Region = 0, MinY = 1, RegionFill = 2 };

class EditLayout
{
public:
    using Factory = std::function<std::unique_ptr<EditLayout>(float width, float depth, int channels,
                                                              const bramesh::Matrix4& scaleMatrix)>;

    virtual ~EditLayout() = default;
    // The move that puts toPlace, as one block, on a free spot beside placed;
    // left (0, 0, 0) when they may stay.
    virtual void getOptimalPos(bramesh::Vector3& offset, const ModelList& placed, const ModelList& toPlace,
                               float spacing) = 0;
    // One offset per model of toPlace; unchanged when either list is empty.
    virtual void makeMinAreaLayout(std::vector<bramesh::Vector3>& offsets, const ModelList& trayModels,
                                   const ModelList& toPlace, float spacing) = 0;
    // One translation per model of toPlace, around the fixed models.
    virtual void makeHighFixLayout(std::vector<bramesh::Vector3>& positions, const ModelList& toPlace,
                                   const ModelList& fixed, float spacing) = 0;
    // The new complete matrix of every model the packing moves. Computes
    // only: no model, selection or command is touched, so it may run on a
    // worker thread.
    virtual std::map<std::shared_ptr<Model>, bramesh::Matrix4> auto3DLayout(const ModelList& models, float spacing,
                                                                           bool pickedOnly, LayoutMethod method,
                                                                           const bramesh::AABB& region,
                                                                           ProgressCallback progress, void* user) = 0;
    // The models the last auto3DLayout took out of the selection; the caller
    // unpicks them when it applies the matrices.
    virtual ModelList modelsToUnpick() const { return {}; }
    // Whether the last auto3DLayout kept every model where it was (its
    // result empty) because the layout would have left fewer on the tray.
    virtual bool keptPlacement() const { return false; }

    static void setFactory(Factory factory);
    // Null when no layout subsystem is installed.
    static std::unique_ptr<EditLayout> create(float width, float depth, int channels,
                                              const bramesh::Matrix4& scaleMatrix);
};

} // namespace graph
