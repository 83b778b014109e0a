#pragma once

// Small value types shared by the models, the scene and the drawing code.

#include <cstdint>

namespace graph {

// Display of a model: 0 shaded faces, 1 points, 2 and 3 edge lines, 4 the box;
// other values draw faces.
enum class DisplayMode : std::int32_t { Faces = 0, Points = 1, Edges = 2, GradualEdges = 3, BoundingBox = 4 };

// Colour source: 0 in a draw call means the sub-mesh's own mode.
enum class ColorMode : std::int32_t { SubMesh = 0, Uniform = 1, PerCorner = 2, Texture = 3 };

// 0 the model's own colours; any other value the simulated print colours.
enum class ColorEffect : std::int32_t { None = 0, PrintEffect = 1 };

// Rows of the display colour tables; the mesh kind uses Defective while its
// mesh has defects.
enum class ModelColorType : std::int32_t { Normal = 0, Secondary = 1, Defective = 2 };
inline constexpr int kModelColorTypeCount = 3;

enum class ModelColorState : std::int32_t { Normal = 0, Hovered = 1, Picked = 2, PickedHovered = 3 };
inline constexpr int kModelColorStateCount = 4;

enum class ModelAssembledAttr : std::int32_t { None = 0, Assembled = 1, Disassembled = 2 };

// Status bits of every scene object.
enum class RenderStatus : std::int32_t { Hovered = 1, Picked = 2 };
inline constexpr RenderStatus operator|(RenderStatus a, RenderStatus b)
{
    return static_cast<RenderStatus>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

// Redraw kinds: 0 nothing, 1 redraw (the selection may have changed), 3 a
// hole or label, 4 the rotation ring, 9 the drawing pin; other modes than
// the normal one ask 10.
enum class UpdateType : std::int32_t {
    None = 0,
    NoUpdate = 0,
    Redraw = 1,
    HoleRedraw = 3,
    RingRedraw = 4,
    PinRedraw = 9,
    ModeRedraw = 10
};

// The scene's mode of work.
enum class RenderMode : std::int32_t { Normal = 0, NoBoundaryCheck = 1, HoleEdit = 2, LabelEdit = 3, RepairView = 4, Other = 5 };

enum class ModelRenderMode : std::int32_t { Normal = 0, Transparent = 1 };

enum class PickMode : std::int32_t { Single = 0, Multiple = 1, Append = 2 };

// Facet-editing mode of the repair view; 0 picks models. Only 0 is ever set.
enum class FixMode : std::int32_t { None = 0 };

enum class RotatePolicy : std::int32_t { ModelCenter = 0, GivenPoint = 1 };
enum class ScalePolicy : std::int32_t { None = 0, ModelCenter = 1, GivenPoint = 2 };
enum class AxisType : std::int32_t { X = 0, Y = 1, Z = 2 };

// Mesh error state of a mesh model.
struct ErrorFlag
{
    std::int32_t value = 0; // 0 no result, 1 defects, 2 checked clean
};

// Print material of a model, as a number: the 3D packer gives every material
// a region of the tray and keeps the number in four bits of a cell word, so
// the values that reach it lie in 0 .. kMaterialTypeCount - 1. Models carry 1.
enum class MaterialType : std::int32_t { None = 0, Default = 1 };
inline constexpr int kMaterialTypeCount = 16;

enum class MachineType : std::int32_t { Standard = 0, FastArea = 1 };

// Label placement: 1 a preview label follows the pointer, 2 it stays where
// it was clicked until it is committed.
enum class LabelAddMode : std::int32_t { None = 0, Placing = 1, Placed = 2 };

// Which view of a model's mesh to restore after facet editing; passed to the
// model unchanged.
enum class RecoverViewType : std::int32_t { None = 0 };

// Preset views: the scene turned by Rx(x) * Rz(z); 7 is a view no preset
// describes (after a free rotation).
enum class ViewMode : std::int32_t { Default = 0, Top = 1, Bottom = 2, Front = 3, Back = 4, Left = 5, Right = 6, Free = 7 };

// Where a view rotation applies: about the scene's axes (V * M) or the
// view's axes (M * V).
enum class RotateSpace : std::int32_t { SceneSpace = 0, ViewSpace = 1 };

enum class ProjectionMode : std::int32_t { Perspective = 0, Orthographic = 1 };

// Packing-region type of the plate: 0 none (pick region kept), 1 per nozzle
// band, 2 two neighbouring bands, 3 all bands, 4 a drawn region.
enum class PackingNozzleCnt : std::int32_t { None = 0, One = 1, Two = 2, All = 3, Drawn = 4 };

using ProgressCallback = void (*)(int percent, void* user);

} // namespace graph
