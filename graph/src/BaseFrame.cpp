/*
 * Keeps a machine's build volume, centred on the origin in x and y with its floor at z = 0, and
 * derives the scene box and nozzle bands from its size. updateState turns a bounding box into
 * flags for the sides it crosses and the channels it touches. The pick and hover regions use an
 * empty box to mean that there is none.
 */
#include "graph/BaseFrame.h"

#include <algorithm>
#include <cmath>

namespace graph {

namespace {

bool isEmptyBox(const bramesh::AABB& box)
{
    // Squared length against about 1e-6: a diagonal under roughly 0.001 counts as empty, so nearly
    // flat points do too.
    return box.getSize().squaredLength() < 1.0000001e-6f;
}

bool sameBox(const bramesh::AABB& a, const bramesh::AABB& b)
{
    return a.min == b.min && a.max == b.max;
}

} // namespace

BaseFrame::BaseFrame(MachineType type, const bramesh::Vector3& size, const NozzleArea& area, float channelWidth,
                     float firstChannelWidth, int channelCount, Scene* scene)
    : m_machineType(type),
      m_gridStep(channelWidth / 2.0f),
      m_size(size),
      m_channelWidth(channelWidth),
      m_firstChannelWidth(firstChannelWidth),
      m_channelCount(std::clamp(channelCount, 0, kMaxChannels)),
      m_scene(scene)
{
    // The scene box and the nozzle bands both read m_size, so they come after the initialisers.
    computeSceneBox();
    setNozzleArea(area);
}

BaseFrame::~BaseFrame() = default;

void BaseFrame::computeSceneBox()
{
    // The reach is 1.75 times the diagonal: a size of 3 x 4 x 12 has diagonal 13 and gives -22.75
    // to 22.75 in x and y, while z stays 0 to 12.
    const float d = 1.75f * std::sqrt(m_size.x * m_size.x + m_size.y * m_size.y + m_size.z * m_size.z);
    m_sceneBox = bramesh::AABB(bramesh::Vector3(-d, -d, 0.0f), bramesh::Vector3(d, d, m_size.z));
}

void BaseFrame::setFrameSize(const bramesh::Vector3& size)
{
    m_size = size;
    m_gridStep = m_channelWidth / 2.0f;
    computeSceneBox();
}

void BaseFrame::setNozzleArea(const NozzleArea& area)
{
    m_nozzleArea = area;
    const NozzleArea& a = area;
    // The edges must ascend within 0.001; y2 to y3 and y4 to y5 must have real width, while the
    // other neighbours may coincide.
    const bool ordered = a.y1 - a.y0 >= -0.001f && a.y2 - a.y1 >= -0.001f && a.y3 - a.y2 > 0.001f &&
                         a.y4 - a.y3 >= -0.001f && a.y5 - a.y4 > 0.001f && m_size.y - a.y5 >= -0.001f;
    if (a.valid != 0.0f && ordered) {
        m_nozzleArea.valid = 1.0f;
        return;
    }
    // Three equal bands across the depth.
    const float y = m_size.y;
    // A depth of 300 gives edges -150, -50, -50, 50, 50, 150; valid = 0 marks them as the
    // fallback.
    m_nozzleArea.valid = 0.0f;
    m_nozzleArea.y0 = -y / 2.0f;
    m_nozzleArea.y1 = m_nozzleArea.y2 = m_nozzleArea.y0 + y / 3.0f;
    m_nozzleArea.y3 = m_nozzleArea.y4 = m_nozzleArea.y1 + y / 3.0f;
    m_nozzleArea.y5 = y / 2.0f;
}

float BaseFrame::channelCompensate() const
{
    // Positive when the channels, all counted at the regular width, exceed the depth: 6 channels
    // of 60 over 300 give 60.
    return float(m_channelCount) * m_channelWidth - m_size.y;
}

void BaseFrame::disableBoundaryCheck()
{
    if (!m_boundaryCheck)
        return;
    m_boundaryCheck = false;
    // updateState skips the fences from now on, so flags left set here would stay set.
    std::fill(std::begin(m_fences), std::end(m_fences), false);
}

void BaseFrame::updateState(const bramesh::AABB& box)
{
    const bramesh::Vector3& s = m_size;
    if (m_boundaryCheck) {
        m_fences[Left] = box.min.x + s.x / 2 < -0.0025f;
        m_fences[Right] = box.max.x - s.x / 2 > 0.0025f;
        m_fences[Front] = box.min.y + s.y / 2 < -0.0025f;
        m_fences[Back] = box.max.y - s.y / 2 > 0.0025f;
        m_fences[Bottom] = box.min.z < -0.005f;
        m_fences[Top] = box.max.z - s.z > 0.005f;
    }
    const float start = -s.y / 2.0f;
    // With no channels configured, channel 0 is still tested.
    const int count = std::max(m_channelCount, 1);
    for (int i = 0; i < count; ++i) {
        // With depth 300, first width 50 and regular width 60, channel 0 spans -150 to -100 and
        // channel 1 spans -100 to -40. A box touching -100 marks both.
        const float low = i == 0 ? start : start + m_firstChannelWidth + float(i - 1) * m_channelWidth;
        const float high = i == 0 ? start + m_firstChannelWidth : start + m_firstChannelWidth + float(i) * m_channelWidth;
        m_channels[i] = box.max.y - low >= -0.0025f && box.min.y - high <= 0.0025f;
    }
}

std::vector<bramesh::Vector3> BaseFrame::frameVertices() const
{
    const float h = m_size.x / 2.0f;
    const float k = m_size.y / 2.0f;
    const float z = m_size.z;
    return {{-h, k, 0.0f}, {h, k, 0.0f}, {h, -k, 0.0f}, {-h, -k, 0.0f},
            {-h, k, z},    {h, k, z},    {h, -k, z},    {-h, -k, z}};
}

void BaseFrame::setValidRegions(std::vector<ValidRegion> regions)
{
    m_validRegions = std::move(regions);
    packingRegion = bramesh::AABB::zero;
}

void BaseFrame::setPickRegion(ValidRegion region)
{
    if (isEmptyBox(region.box))
        return;
    m_pickRegion = region;
}

void BaseFrame::setHoverRegion(ValidRegion region)
{
    // The picked region is never shown as hovered.
    if (!isEmptyBox(m_pickRegion.box) && sameBox(region.box, m_pickRegion.box)) {
        m_hoverRegion.box = bramesh::AABB::zero;
        return;
    }
    m_hoverRegion = region;
}

void BaseFrame::clearValidRegions(bool keepPick)
{
    m_validRegions.clear();
    m_hoverRegion.box = bramesh::AABB::zero;
    if (!keepPick)
        m_pickRegion.box = bramesh::AABB::zero;
}

} // namespace graph
