// The crowded scene the undo figures are taken on: n copies of a small box on
// three trays, the first half grouped in pairs, built through the facade as a
// user builds it.
#pragma once

#include "core/GraphMgr.h"

#include <QCoreApplication>

#include <algorithm>

namespace undobench {

inline bool loadOne(const QString& path, graph::ModelPtrs& models)
{
    GraphMgr& g = GraphMgr::inst();
    if (g.loadModel(path, models, false, false, nullptr, nullptr) != 0 || models.empty())
        return false;
    QCoreApplication::processEvents();
    return true;
}

inline bool buildScene(int n)
{
    GraphMgr& g = GraphMgr::inst();
    g.newProj();
    g.projNewTrays("Tray");
    graph::ModelPtrs models;
    if (!loadOne(QStringLiteral(TES_SOURCE_DIR "/tests/data/stl/prusa-shapes/box.stl"), models))
        return false;
    g.setPickedModel(models);
    g.scalePickedModel(0.1f, 0.1f, 0.1f);
    g.arrayPickedModel(n / 100, 10, 10, 0.5f, 0.5f, 0.5f, false);
    QCoreApplication::processEvents();
    graph::ModelPtrs all;
    g.getAllModelList(all);
    all.resize(std::min<std::size_t>(all.size(), std::size_t(n)));
    const std::size_t third = all.size() / 3;
    for (std::size_t i = 0; i + 1 < all.size() / 2; i += 2)
        g.createGroup({all[i], all[i + 1]}, QStringLiteral("Group"), false);
    g.setPickedModel(graph::ModelPtrs(all.begin(), all.begin() + long(third)));
    g.setPickedModelToNewTray("Tray 2");
    g.setPickedModel(graph::ModelPtrs(all.begin() + long(third), all.begin() + long(2 * third)));
    g.setPickedModelToNewTray("Tray 3");
    g.setPickedModel({});
    QCoreApplication::processEvents();
    return true;
}

} // namespace undobench
