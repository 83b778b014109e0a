#pragma once

// Creates the core managers for the graph facade, which owns what it gets.
// A creation that throws prints its line and passes the exception on.

namespace graph {

class EditManager;
class MaterialManager;
class ProjectManager;

class GraphFactory
{
public:
    EditManager* createEditManager();
    MaterialManager* createMaterialManager();
    // Defined with the project files in graph_model, which callers link.
    ProjectManager* createProjectManager();
};

} // namespace graph
