/*
 * Applies and reverts edits to trays, model names and mesh facets through command objects that
 * pair start() with cancel(). Old and new values are largely gathered in the constructors, so
 * start() can run again after cancel() with the same effect. The tray move differs: it records the
 * previous trays when it starts. The commands hold shared pointers, so a tray taken out of the
 * scene stays alive until it is put back.
 */
#include "graph/TrayCommands.h"

#include <algorithm>

#include "graph/DataCache.h"
#include "graph/PublicFunc.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"
#include "graph/Tray.h"
#include "GraphInstances.h"

namespace graph {

namespace {

using instances::scene;
using instances::cache;

} // namespace

AddTrayCmd::AddTrayCmd(const std::string& name) : m_name(name), m_tray(std::make_shared<Tray>(name))
{
    // Chosen once here, so a repeated start() adds the same tray with the same number.
    m_tray->setSequence(cache()->getTrayNameSequence(name, nullptr));
}

void AddTrayCmd::start()
{
    scene()->addTray(m_tray);
}

void AddTrayCmd::cancel()
{
    m_tray->setCurrent(false);
    scene()->removeTray(m_tray);
}

RemoveTrayCmd::RemoveTrayCmd(const std::shared_ptr<Tray>& tray) : m_tray(tray)
{
    // The models must be noted before the removal, because cancel() relies on this list to put
    // them back on the tray.
    for (const auto& m : scene()->models()) {
        if (m->tray() == tray)
            m_models.push_back(m);
    }
}

void RemoveTrayCmd::start()
{
    // The result is kept so that cancel() does not add a tray that was not removed.
    m_removed = scene()->removeTray(m_tray);
}

void RemoveTrayCmd::cancel()
{
    if (!m_removed)
        return;
    m_tray->setCurrent(false);
    scene()->addTray(m_tray);
    for (const auto& m : m_models)
        m->setTray(m_tray);
    // Cleared so that a second cancel() does nothing until start() has removed the tray again.
    m_removed = false;
}

SetTrayNameCmd::SetTrayNameCmd(const std::shared_ptr<Tray>& tray, const std::string& name, int sequence)
    : m_tray(tray), m_name(name), m_oldName(tray->name()), m_oldSequence(tray->sequence()), m_sequence(sequence)
{
    // -1 asks the cache for a number; another value is used as given.
    if (m_sequence == -1)
        m_sequence = cache()->getTrayNameSequence(name, tray);
}

void SetTrayNameCmd::start()
{
    m_tray->setName(m_name);
    m_tray->setSequence(m_sequence);
    scene()->setDirty(true);
}

void SetTrayNameCmd::cancel()
{
    m_tray->setName(m_oldName);
    m_tray->setSequence(m_oldSequence);
    scene()->setDirty(true);
}

MoveModelToTrayCmd::MoveModelToTrayCmd(const std::shared_ptr<Tray>& tray, const ModelList& models)
    : m_tray(tray), m_models(models), m_previous(models.size())
{
}

void MoveModelToTrayCmd::start()
{
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        // Read before setTray() replaces it, since cancel() has no other source for the old tray.
        m_previous[i] = m_models[i]->tray();
        m_models[i]->setTray(m_tray);
    }
}

void MoveModelToTrayCmd::cancel()
{
    for (std::size_t i = 0; i < m_models.size(); ++i)
        m_models[i]->setTray(m_previous[i]);
}

ModelSetNameCmd::ModelSetNameCmd(const std::shared_ptr<Model>& model, const std::string& name)
    : m_model(model), m_name(name), m_sequence(cache()->getModelNameSequence(name, model)),
      m_oldSequence(model->sequence()), m_oldName(model->name())
{
}

void ModelSetNameCmd::start()
{
    m_model->setSequence(m_sequence);
    m_model->setName(m_name);
}

void ModelSetNameCmd::cancel()
{
    m_model->setSequence(m_oldSequence);
    m_model->setName(m_oldName);
}

DeleteFacetCmd::DeleteFacetCmd(const std::shared_ptr<Model>& model) : m_model(model)
{
    // cancel() restores from m_original, while start() works with the separate copy in m_facets.
    m_model->getDeleteMarkedFacets(m_original);
    m_facets = m_original;
}

void DeleteFacetCmd::start()
{
    m_model->deletdMarkedFacet(m_facets);
    PublicFunc::updateSameModels(m_model, 0);
}

void DeleteFacetCmd::cancel()
{
    m_model->setDeleteMarkedFacets(m_original);
    PublicFunc::updateSameModels(m_model, 0);
}

AddFacetCmd::AddFacetCmd(const std::shared_ptr<Model>& model, const _Triangle& facet) : m_model(model), m_facet(facet)
{
}

void AddFacetCmd::start()
{
    m_model->addFacet(m_facet);
    PublicFunc::updateSameModels(m_model, 1);
}

void AddFacetCmd::cancel()
{
    m_model->deleteFacet(m_facet);
    PublicFunc::updateSameModels(m_model, 1);
}

} // namespace graph
