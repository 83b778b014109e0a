#pragma once

// Creates the core managers for the graph facade, which owns what it gets.
// A creation that throws prints its line and passes the exception on.

namespace graph {

class EditManager;
class MaterialManager;

class GraphFactory
{
public:
    EditManager* createEditManager();
    MaterialManager* createMaterialManager();
};

} // namespace graph
