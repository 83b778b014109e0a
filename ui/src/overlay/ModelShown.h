#pragma once

#include "core/GraphMgr.h"

// Whether a model is visible, as the facade tells; a facade without that
// query counts every model as visible.
template <typename Graph = GraphMgr>
bool modelShown(Graph& graph, const graph::ModelPtr& model)
{
    if constexpr (requires { graph.isModelShown(model); })
        return graph.isModelShown(model);
    else
        return model != nullptr;
}
