#pragma once
// The facade's side of the prompt centre's and the estimate dialogs' sources:
// their calls answered by the facade and its signals forwarded.

class GraphMgr;

void registerFacadeSources(GraphMgr& facade);
