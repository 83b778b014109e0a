#pragma once

// The build tray as the printer sees it: a box of the printable width (X),
// depth (Y) and height (Z), centred on the origin in X and Y, standing on
// z = 0. Holds the channels, the boundary fences, the nozzle area and the
// packing regions. Its drawing belongs to the GL layer.

#include <atomic>
#include <cstdint>
#include <vector>

#include "bramesh/AABB.h"
#include "bramesh/Vector3.h"
#include "graph/Color.h"
#include "graph/Types.h"

namespace graph {

class Scene;

// One vertex of the frame drawings: position, then colour.
struct vertices
{
    float x, y, z;
    float r, g, b, a;
};

// Three nozzle regions along Y: [y0, y1], [y2, y3], [y4, y5].
struct NozzleArea
{
    float y0 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float y3 = 0.0f;
    float y4 = 0.0f;
    float y5 = 0.0f;
    float valid = 0.0f; // 1.0 for an area that passed the check
};

struct ValidRegion
{
    bramesh::AABB box;
    std::int32_t state = 0;
};

class BaseFrame
{
public:
    static constexpr int kMaxChannels = 12;

    // channelCount is clamped to 0..12: the occupancy table has 12 entries.
    BaseFrame(MachineType type, const bramesh::Vector3& size, const NozzleArea& area, float channelWidth,
              float firstChannelWidth, int channelCount, Scene* scene);
    ~BaseFrame();
    BaseFrame(const BaseFrame&) = delete;
    BaseFrame& operator=(const BaseFrame&) = delete;

    void setFrameSize(const bramesh::Vector3& size);
    const bramesh::Vector3& frameSize() const { return m_size; }
    void setNozzleArea(const NozzleArea& area);
    const NozzleArea& nozzleArea() const { return m_nozzleArea; }
    float channelCompensate() const;
    void enableBoundaryCheck() { m_boundaryCheck = true; }
    void disableBoundaryCheck();
    bool isBoundaryCheck() const { return m_boundaryCheck; }

    // The per-pass state update the drawing runs first: fences (while the
    // boundary check is on) and channel occupancy from the models' box.
    void updateState(const bramesh::AABB& modelsBox);

    std::vector<bramesh::Vector3> frameVertices() const;

    // --- drawing (view's context current) -----------------------------------
    // The state update, then floor, volume edges, axes, occupied channels and
    // the walls of the raised fences. underside: seen from below the floor.
    void render(const bramesh::AABB& modelsBox, bool underside);
    void renderFloor(bool underside);
    void renderFrame(bool underside);
    void renderAxis();
    void renderOccupiedFloor();
    void renderLeftFence();
    void renderRightFence();
    void renderTopFence();
    void renderBottomFence();
    void renderFrontFence();
    void renderBackFence();

    struct Grid
    {
        float s = 0.0f;    // grid step
        int n = 0;         // steps across
        float h = 0.0f;    // half-width of the grid
        float yBot = 0.0f; // lower grid line
        float yTop = 0.0f; // upper grid line
    };
    Grid grid() const;
    std::vector<vertices> floorVertices(bool underside) const;
    std::vector<vertices> frameEdgeVertices(bool underside) const;
    std::vector<vertices> backStripVertices() const;
    std::vector<vertices> occupiedFloorVertices() const;

    void setValidRegions(std::vector<ValidRegion> regions);
    const std::vector<ValidRegion>& validRegions() const { return m_validRegions; }
    void setPickRegion(ValidRegion region);
    void setHoverRegion(ValidRegion region);
    void clearValidRegions(bool keepPick);
    const ValidRegion& pickRegion() const { return m_pickRegion; }
    const ValidRegion& hoverRegion() const { return m_hoverRegion; }

    enum Fence { Left = 0, Right, Top, Bottom, Front, Back, FenceCount };
    std::vector<vertices> fenceVertices(Fence fence) const;
    void renderFence(Fence fence);
    bool fence(Fence f) const { return m_fences[f]; }
    bool channelOccupied(int channel) const { return channel >= 0 && channel < kMaxChannels && m_channels[channel]; }

    MachineType machineType() const { return m_machineType; }
    float floorHeight() const { return m_floorHeight; }
    float gridStep() const { return m_gridStep; }
    float channelWidth() const { return m_channelWidth; }
    float firstChannelWidth() const { return m_firstChannelWidth; }
    int channelCount() const { return m_channelCount; }
    const bramesh::AABB& sceneBox() const { return m_sceneBox; }
    Scene* scene() const { return m_scene; }
    void setScene(Scene* scene) { m_scene = scene; }

    // Public as the scene and the packing code write them directly.
    float fastAreaWidth = 0.0f;
    bramesh::AABB packingRegion = bramesh::AABB::zero;
    bool repairView = false;
    bool platformVisible = true; // the repair view may hide the plate
    std::atomic<bool> dirty{true}; // the frame's own change marker, cleared when it draws
    Color floorColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color lineColor{0.098f, 0.094f, 0.101f, 0.75f};

private:
    void computeSceneBox();

    MachineType m_machineType;
    bool m_fences[FenceCount] = {};
    bool m_boundaryCheck = true;
    bool m_channels[kMaxChannels] = {};
    float m_floorHeight = -0.1f;
    float m_gridStep;
    bramesh::Vector3 m_size;
    float m_channelWidth;
    float m_firstChannelWidth;
    int m_channelCount;
    NozzleArea m_nozzleArea;
    Scene* m_scene;
    bramesh::AABB m_sceneBox;
    std::vector<ValidRegion> m_validRegions;
    ValidRegion m_pickRegion;
    ValidRegion m_hoverRegion;
};

} // namespace graph
