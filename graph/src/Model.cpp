/*
 * Holds one model's name, colours, holes and cached bounds, and passes changes on to the shared
 * scene. Many setters store a value and set the dirty flag, and some also ask for a redraw. Bounds
 * are lazy: needUpdateAABB marks the box and the out-of-frame answer stale, and isOutofFrame works
 * its answer out again when next asked. The transparency effects are built from the plain colour
 * setters plus saved values, so they depend on the order of those calls. Holes are shared objects,
 * and taking one off the model also takes it out of the global selection.
 */
#include "graph/Model.h"

#include <algorithm>
#include <cmath>

#include "bramesh/MeshCheck.h"
#include "bramesh/Ray.h"
#include "graph/BaseFrame.h"
#include "graph/ColorManager.h"
#include "graph/HoleStructure.h"
#include "graph/MeshDefectData.h"
#include "graph/PickContainer.h"
#include "graph/PickInfo.h"
#include "graph/PublicFunc.h"
#include "graph/RgbaConvert.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;

const Color& defaultModelColor()
{
    return Singleton<ColorManager>::getInstance()->getModelColor(ModelColorType::Normal);
}

// The pick container is global and would otherwise go on referring to a hole its model no longer
// has, so both the picked entry and the hover entry are cleared.
void dropFromSelection(const std::shared_ptr<HoleStructure>& hole)
{
    auto* picks = Singleton<PickContainer>::getInstance();
    picks->removeHole(hole);
    if (picks->hoverObject() == hole)
        picks->setHoverObject(nullptr);
}

} // namespace

Model::Model(const std::string& name) : m_name(name), m_color(defaultModelColor())
{
    // Runs after the initialiser list because the preview colour is derived from m_color.
    updatePrintPreviewColor(m_color);
}

// Copies m_holes as shared pointers, so both models refer to the same hole objects until
// duplicateHoles gives the copy its own. The volume travels with its stale flag, so an up-to-date
// value is not computed twice.
Model::Model(const Model& other)
    : Object(other),
      m_sequence(other.m_sequence),
      m_meshVolume(other.m_meshVolume),
      m_volumeStale(other.m_volumeStale),
      m_name(other.m_name),
      m_aabb(other.m_aabb),
      m_initMatrix(other.m_initMatrix),
      m_transformedMatrix(other.m_transformedMatrix),
      m_rotation(other.m_rotation),
      m_translation(other.m_translation),
      m_scaleFactor(other.m_scaleFactor),
      m_modelScale(other.m_modelScale),
      m_colorType(other.m_colorType),
      m_holes(other.m_holes),
      m_materialType(other.m_materialType),
      m_splitFlag(other.m_splitFlag),
      m_color(other.m_color),
      m_printPreviewColor(other.m_printPreviewColor),
      m_savedColor(other.m_savedColor),
      m_savedColorIndex(other.m_savedColorIndex),
      m_savedColorValid(other.m_savedColorValid),
      m_colorMode(other.m_colorMode),
      m_colorModeChanged(other.m_colorModeChanged),
      m_colorIndex(other.m_colorIndex),
      m_backgroundColorIndex(other.m_backgroundColorIndex),
      m_infillColorIndex(other.m_infillColorIndex),
      m_assembledAttr(other.m_assembledAttr),
      m_pureTransparentAux(other.m_pureTransparentAux),
      m_sourceKind(other.m_sourceKind),
      m_supportOffset(other.m_supportOffset),
      m_overrideTex(other.m_overrideTex),
      m_pureTransparentState(other.m_pureTransparentState),
      m_semiTransparentSaved(other.m_semiTransparentSaved)
{
}

Model::~Model() = default;

void Model::needUpdate()
{
    scene()->needRerender(UpdateType::Redraw);
}

void Model::needResave()
{
    scene()->setDirty(isDirty());
}

void Model::setSequence(int sequence)
{
    m_sequence = sequence;
    setDirtyFlag();
}

void Model::setName(const std::string& name)
{
    m_name = name;
    setDirtyFlag();
}

void Model::setFileName(const std::string& fileName)
{
    m_fileName = fileName;
    setDirtyFlag();
}

// Answers from the cached result until it is marked stale. The frame is centred on the origin in X
// and Y and rises from Z = 0, so the limit is half the size sideways and the full size upwards.
bool Model::isOutofFrame() const
{
    if (!m_outOfFrameStale)
        return m_outOfFrame;
    const BaseFrame* frame = scene()->frame();
    if (!frame)
        return false; // nothing to be outside of yet; stays stale
    bramesh::AABB box = aabb();
    PublicFunc::getModelScaleAABB(box, false);
    PublicFunc::aabbOffset(box, m_supportOffset);
    const bramesh::Vector3& s = frame->frameSize();
    // Small tolerances keep rounding from reporting a model that just touches the limit. With a
    // frame 200 wide, X may run from -100.0025 to 100.0025; with a height of 180, Z may run from
    // -0.005 to 180.005.
    m_outOfFrame = box.min.x < -s.x / 2 - 0.0025f || box.max.x > s.x / 2 + 0.0025f ||
                   box.min.y < -s.y / 2 - 0.0025f || box.max.y > s.y / 2 + 0.0025f || box.min.z < -0.005f ||
                   box.max.z > s.z + 0.005f;
    m_outOfFrameStale = false;
    return m_outOfFrame;
}

void Model::setColorMode(ColorMode mode, bool changed)
{
    m_colorMode = mode;
    m_colorModeChanged = changed;
    setDirtyFlag();
}

// The preview colour follows from the colour, so writing m_color without this method would leave
// the two out of step.
void Model::setColor(const Color& color, std::uint32_t index)
{
    m_color = color;
    m_colorIndex = index;
    updatePrintPreviewColor(color);
    setDirtyFlag();
}

void Model::setBackgroundColorIndex(std::uint32_t index)
{
    m_backgroundColorIndex = index;
    setDirtyFlag();
}

void Model::setInfillColorIndex(std::uint32_t index)
{
    m_infillColorIndex = index;
    setDirtyFlag();
}

// A new tray also marks the bounding box stale. Null is accepted, and isCurrentTray then answers
// false.
void Model::setTray(std::shared_ptr<Tray> tray)
{
    m_tray = std::move(tray);
    setDirtyFlag();
    needUpdateAABB();
}

bool Model::isCurrentTray() const
{
    return m_tray && m_tray->isCurrent();
}

void Model::setMaterialType(int type, const std::string&)
{
    m_materialType = type;
    setDirtyFlag();
}

std::string Model::fullName() const
{
    return PublicFunc::makeSequenceName(name(), m_sequence);
}

bramesh::AABB Model::allAABB() const
{
    bramesh::AABB box = m_aabb;
    PublicFunc::aabbOffset(box, m_supportOffset);
    return box;
}

bramesh::Rect Model::projectRect(const bramesh::Matrix4&, const double*, const int*) const
{
    return bramesh::Rect();
}

// The early return makes repeated calls cheap: the first one has already told the scene, and more
// add nothing until the flag is cleared. The out-of-frame answer is built from the box, so it goes
// stale along with it.
void Model::needUpdateAABB()
{
    if (m_aabbStale)
        return;
    m_aabbStale = true;
    m_outOfFrameStale = true;
    needUpdate();
    setDirtyFlag();
    scene()->needUpdateModelAABB();
}

// Finds the hole hit nearest to the ray's origin. With no hit the result is false and
// info.distance stays FLOAT_MAX.
bool Model::pointPickHole(PickInfo& info, const bramesh::Ray& ray)
{
    info.distance = FLOAT_MAX;
    bool hit = false;
    for (const auto& hole : m_holes) {
        // Each hole fills its own PickInfo, so a farther hit can't overwrite the best one found so
        // far.
        PickInfo fresh;
        if (!hole->pointPick(fresh, ray))
            continue;
        hit = true;
        const float d = (fresh.hitPoint - ray.origin).length();
        // Strictly less, so of two holes at the same distance the earlier in m_holes wins. Hits at
        // 12, 7 and 9 leave the second hole in info.
        if (d < info.distance) {
            info = fresh;
            // Distance and object are set after the copy, which would otherwise overwrite them.
            info.distance = d;
            info.object = hole;
        }
    }
    return hit;
}

// Appends to picks without clearing it, so entries the caller put in earlier also make the result
// true.
bool Model::rectanglePickHole(std::vector<PickInfo>& picks, const bramesh::Vector2& corner1,
                              const bramesh::Vector2& corner2, const bramesh::Matrix4& viewProjection,
                              const double* projection, const int* viewport)
{
    for (const auto& hole : m_holes) {
        if (hole->rectanglePick(corner1, corner2, viewProjection, projection, viewport)) {
            PickInfo info;
            info.object = hole;
            picks.push_back(info);
        }
    }
    return !picks.empty();
}

void Model::setCheckResult(bramesh::meshCheck_t) {}
void Model::setVdbCheckResult(VdbDiagnoseResult) {}
void Model::setOriginalCheckResult(bramesh::meshCheck_t) {}

// A change asks for a redraw but does not mark the model dirty, and setting the same value again
// does nothing.
void Model::setCollide(bool collide)
{
    if (collide == m_collide)
        return;
    m_collide = collide;
    needUpdate();
}

void Model::setHighlightWrap(bool, float)
{
    m_highlightWrapOn = false;
    m_highlightWrapLevel = 0.0f;
    setDirtyFlag();
    needUpdateAABB();
}

// Acts on a change of state. Going from off to on saves the present colour; going back restores it
// and drops the saved copy. A second call with on set keeps the first saved colour.
void Model::setOverrideTex(bool on)
{
    if (on && !m_overrideTex) {
        m_savedColor = m_color;
        m_savedColorIndex = m_colorIndex;
        m_savedColorValid = true;
    } else if (!on && m_overrideTex && m_savedColorValid) {
        setColor(m_savedColor, m_savedColorIndex);
        m_savedColorValid = false;
    }
    // Written last because both branches above compare against the old value.
    m_overrideTex = on;
}

// Gives target its own copies of the holes. The list is resized first, so a target with five holes
// ends with two when the source has two. With no holes here, or a null target, nothing is changed.
void Model::duplicateHoles(std::shared_ptr<Model> target) const
{
    if (m_holes.empty() || !target)
        return;
    target->m_holes.resize(m_holes.size());
    for (std::size_t i = 0; i < m_holes.size(); ++i)
        target->m_holes[i] = m_holes[i]->duplicate(target);
}

// Hover takes precedence, so a picked model under the pointer shows the hover colour.
Color Model::statusColor() const
{
    const auto* colors = Singleton<ColorManager>::getInstance();
    if (isHovered())
        return colors->getModelHoverColor(m_colorType);
    if (isPicked())
        return colors->getModelPickedColor(m_colorType);
    return colors->getModelColor(m_colorType);
}

void Model::setModelGroup(std::shared_ptr<ModelGroup> group)
{
    m_modelGroup = std::move(group);
    setDirtyFlag();
}

void Model::setModelAssembled(ModelAssembledAttr attr)
{
    m_assembledAttr = attr;
    setDirtyFlag();
}

// If the conversion reports failure, the unconverted colour is used, so the preview colour is set
// in either case.
void Model::updatePrintPreviewColor(const Color& color)
{
    std::uint32_t converted = 0;
    if (Singleton<RgbaConvert>::getInstance()->convertFromUniform(color.getAsRGBA(), converted))
        m_printPreviewColor.setAsRGBA(converted);
    else
        m_printPreviewColor = color;
}

// The effect has no flag of its own: it is recognised by five values together. Changing one of
// them, for example setting the colour index to 0, ends it.
bool Model::isPureTransparentEffect() const
{
    return m_colorMode == ColorMode::Uniform && m_colorIndex == 7 && m_backgroundColorIndex == 7 &&
           m_infillColorIndex == 7 && m_overrideTex;
}

// Changes the alpha of the current colour. A model in the pure transparent effect is left alone,
// because both effects use the same background and infill indices.
void Model::setSemiTransparentEffect(bool on, float opacity)
{
    if (isPureTransparentEffect())
        return;
    Color next = color();
    if (on) {
        // Only the first call saves the indices. A second one, say to go from opacity 0.5 to 0.3,
        // would otherwise save 7 and 7 and lose the originals.
        if (!m_semiTransparentSaved)
            m_semiTransparentSaved = std::make_pair(backgroundColorIndex(), infillColorIndex());
        setBackgroundColorIndex(7);
        setInfillColorIndex(7);
        // std::clamp would let NaN through, since comparisons with it are false, so NaN is turned
        // into 1 first. An opacity of 1.4 also becomes 1.
        next.a = std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f);
    } else if (m_semiTransparentSaved) {
        const auto saved = *m_semiTransparentSaved;
        m_semiTransparentSaved.reset();
        setBackgroundColorIndex(saved.first);
        setInfillColorIndex(saved.second);
        next.a = 1.0f;
    } else {
        // Nothing was saved here, so the alpha decides: with opacity 0.5, an alpha of 0.501 is
        // reset to 1, while 0.6 leaves the model untouched.
        if (std::fabs(next.a - opacity) > 0.0019607844f)
            return;
        next.a = 1.0f;
    }
    // Index 0 also keeps isPureTransparentEffect false after background and infill have both been
    // set to 7.
    setColor(next, 0);
    setColorMode(ColorMode::Uniform, true);
    needUpdate();
}

// Switching on takes a snapshot and then sets the five values that isPureTransparentEffect tests;
// switching off puts the snapshot back.
void Model::setPureTransparentEffect(bool on, ColorMode fallbackMode)
{
    if (on) {
        if (isPureTransparentEffect())
            return;
        // The snapshot must come before the setters below, which overwrite the values it holds.
        m_pureTransparentState = PureTransparentState{color(), colorMode(), isColorModeChanged(), colorIndex(),
                                                      backgroundColorIndex(), infillColorIndex(), m_overrideTex,
                                                      m_pureTransparentAux};
        setColor(Color(0.0f, 0.0f, 0.0f, 0.0f), 7);
        setColorMode(ColorMode::Uniform, true);
        setOverrideTex(true);
        setBackgroundColorIndex(7);
        setInfillColorIndex(7);
        m_pureTransparentAux = 0;
        needUpdate();
        return;
    }
    // Either sign is enough to go on. A model can show the effect without a snapshot, for instance
    // when the values were set one by one; it then gets the default colour and fallbackMode.
    if (!m_pureTransparentState && !isPureTransparentEffect())
        return;
    PureTransparentState source;
    if (m_pureTransparentState) {
        source = *m_pureTransparentState;
    } else {
        source.color = defaultModelColor();
        source.colorMode = fallbackMode;
    }
    // The override first: switching it off restores the colour it saved
    // (transparent black), which the effect's own saved colour must replace.
    setOverrideTex(source.overrideTex);
    setColor(source.color, source.colorIndex);
    setColorMode(source.colorMode, source.colorModeChanged);
    setBackgroundColorIndex(source.backgroundColorIndex);
    setInfillColorIndex(source.infillColorIndex);
    m_pureTransparentAux = source.pureTransparentAux;
    m_pureTransparentState.reset();
    needUpdate();
}

// Null and holes already in the list are ignored, so this method can't add a second entry that
// removeHole, which erases one, would leave behind.
void Model::addHole(std::shared_ptr<HoleStructure> hole)
{
    if (!hole || std::find(m_holes.begin(), m_holes.end(), hole) != m_holes.end())
        return;
    m_holes.push_back(std::move(hole));
    setDirtyFlag();
    needUpdate();
}

// The hole is taken by value, so the object lives through the erase even when the list held the
// last other reference, and can still be handed to dropFromSelection.
void Model::removeHole(std::shared_ptr<HoleStructure> hole)
{
    auto it = std::find(m_holes.begin(), m_holes.end(), hole);
    if (it == m_holes.end())
        return;
    m_holes.erase(it);
    dropFromSelection(hole);
    setDirtyFlag();
    needUpdate();
}

void Model::clearHoles()
{
    if (m_holes.empty())
        return;
    // The selection is cleaned while the list still holds the holes, as there would be nothing to
    // walk over afterwards.
    for (const auto& hole : m_holes)
        dropFromSelection(hole);
    m_holes.clear();
    setDirtyFlag();
    needUpdate();
}

// m_meshVolume is kept unscaled, so a changed scale needs no new mesh pass. The result multiplies
// in the model's scale and the scale held in the initial matrix: 1000 with a scale of 2 on each
// axis and an import scale of 1 gives 8000.
float Model::getVolume(ProgressCallback progress, void* user)
{
    if (m_volumeStale)
        updateVolume(progress, user);
    bramesh::Vector3 position, importScale;
    bramesh::Matrix3 orientation;
    m_initMatrix.decomposition(position, importScale, orientation);
    return m_meshVolume * m_scaleFactor.x * m_scaleFactor.y * m_scaleFactor.z * importScale.x * importScale.y *
           importScale.z;
}

} // namespace graph
