/*
 * Sets up the base frame and manages the trays and the packing region. The scene manager holds the
 * state; the calls here change it and then raise the signals that tell listeners what to read
 * again, while plain queries raise none. Some changes signal only if the scene manager accepts
 * them, others in any case, so the return value and the signals have to be looked at method by
 * method.
 */
#include "core/GraphMgr.h"
#include "core/GraphMgr_p.h"

#include "back/DataMgr.h"
#include "core/UiStateMgr.h"

#include <graph/BaseFrame.h>
#include <graph/SceneManager.h>
#include <graph/Tray.h>

using GraphMgrInternal::Change;
using GraphMgrInternal::notify;

// --- trays ----------------------------------------------------------------------------------------

void GraphMgr::setBaseFrame(DatMachine machine)
{
    // One machine id selects the fast area frame; every other id falls to Standard.
    const graph::MachineType type = machine.id == MachineTS270 ? graph::MachineType::FastArea
                                                               : graph::MachineType::Standard;
    m_sceneMgr->setBaseFrame(type, machine.sizeX, machine.sizeY, machine.sizeZ, GraphMgrInternal::defaultZones(),
                             machine.channelWidth, machine.lastChannelWidth, float(machine.channelCnt));
    // Set for both frame types, and before the signals, so a redraw they cause already finds the
    // width.
    m_sceneMgr->setFrameFastAreaWidth(machine.fastAreaWidth);
    emit trayCntChanged();
    emit sceneUpdated();
}

int GraphMgr::getTrayCnt() { return m_sceneMgr->getTrayCount(); }
int GraphMgr::getTrayModelCnt(const graph::TrayPtr& tray) { return m_sceneMgr->getTrayModelCount(tray); }
std::vector<graph::TrayPtr> GraphMgr::getAllTrays() { return m_sceneMgr->getAllTrays(); }

graph::TrayPtr GraphMgr::getTray(int index)
{
    const std::vector<graph::TrayPtr>& trays = m_sceneMgr->getAllTrays();
    // Null means that there is no tray at all. An index out of range gives the first tray: with 3
    // trays, -1 and 3 both return tray 0, so null cannot be used to detect a bad index.
    if (trays.empty())
        return nullptr;
    if (index >= 0 && index < int(trays.size()))
        return trays[std::size_t(index)];
    return trays.front();
}

graph::TrayPtr GraphMgr::getCurrentTray() { return m_sceneMgr->getCurrentTray(); }
std::string GraphMgr::getCurrentTrayName() { return m_sceneMgr->getCurrentTrayName(); }
bool GraphMgr::isCurrentTray(const graph::TrayPtr& tray) { return m_sceneMgr->isCurrentTray(tray); }

bool GraphMgr::modelInCurrentTray(const graph::ModelPtr& model)
{
    // A null model counts as not in the tray and is not passed on.
    return model && m_sceneMgr->modelInCurrentTray(model);
}

void GraphMgr::setCurrentTray(const graph::TrayPtr& tray)
{
    // A refused tray causes neither a collision pass nor a signal.
    if (!m_sceneMgr->setCurrentTray(tray))
        return;
    notify(*this, {Change::Check, Change::CurrentTray, Change::ProjState, Change::SceneUpdated});
}

graph::TrayPtr GraphMgr::addTray(const std::string& name)
{
    graph::TrayPtr tray = m_sceneMgr->addTray(name);
    emit projLoaded();
    emit projStateUpdated();
    return tray;
}

void GraphMgr::removeTray(const graph::TrayPtr& tray)
{
    m_sceneMgr->removeTray(tray);
    notify(*this, {Change::ProjLoaded, Change::TrayCnt, Change::ProjState, Change::SceneUpdated});
}

void GraphMgr::setPickedModelToTray(const graph::TrayPtr& tray)
{
    m_sceneMgr->setPickedModelToTray(tray);
    notify(*this, {Change::Check, Change::TrayModel, Change::ProjState, Change::SceneUpdated});
}

void GraphMgr::setPickedModelToNewTray(const std::string& name)
{
    // Calls the scene manager directly instead of this class's addTray and setPickedModelToTray,
    // so listeners get one batch of changes, raised when both steps are done.
    graph::TrayPtr tray = m_sceneMgr->addTray(name);
    m_sceneMgr->setPickedModelToTray(tray);
    notify(*this, {Change::Check, Change::ProjLoaded, Change::TrayModel, Change::ProjState, Change::SceneUpdated,
                   Change::TrayImage});
}

bool GraphMgr::setTrayName(const graph::TrayPtr& tray, const std::string& name)
{
    if (!m_sceneMgr->setTrayName(tray, name))
        return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

bool GraphMgr::setTrayNameSequence(const graph::TrayPtr& tray, const std::string& name, int sequence)
{
    // Unlike in setTrayName, the signals go out even when the result is false.
    const bool result = m_sceneMgr->setTrayNameSequence(tray, name, sequence);
    emit projStateUpdated();
    emit sceneUpdated();
    return result;
}

// The scene answers whether a tray already has the base name; the tray list
// asks the opposite.
bool GraphMgr::isTrayNameFirst(const std::string& name) { return !m_sceneMgr->isTrayNameFirst(name); }
std::vector<std::string> GraphMgr::getTrayNames() { return m_sceneMgr->getTrayNames(); }
std::string GraphMgr::getTrayName(const graph::TrayPtr& tray) { return m_sceneMgr->getTrayName(tray); }

void GraphMgr::projNewTrays(const std::string& name)
{
    m_sceneMgr->setProjNewTray(name);
    emit projLoaded();
    emit sceneUpdated();
}

// --- packing region -------------------------------------------------------------------------------

void GraphMgr::initPackingRegionStatus()
{
    // Bypasses this class's setPackingRegionType, which would also ask for the top view.
    m_sceneMgr->setPackingRegionType(graph::PackingNozzleCnt::None, false);
    // The zero box stands for no region; the picks send a box with a real width through the same
    // signal.
    emit emitGetCustomPackingSize(bramesh::AABB::zero);
    UiStateMgr::inst().setModelEditMode(EditMove, this);
    emit packingRegionChanged();
}

void GraphMgr::setPackingRegionOfScene(const bramesh::AABB& box)
{
    m_sceneMgr->setPackingRegionOfScene(box);
    emit sceneUpdated();
}

void GraphMgr::clearValidPackingRegion()
{
    m_sceneMgr->clearValidPackingRegion();
    emit sceneUpdated();
}
