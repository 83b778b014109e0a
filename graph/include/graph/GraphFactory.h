#pragma once

// Creates the core managers for the graph facade, which owns what it gets.
// A creation that throws prints its line and passes the exception on.

namespace graph {

class EditManager;
class MaterialManager;
class ModelManager;
class ProjectManager;
class SceneManager;

class GraphFactory
{
public:
    EditManager* createEditManager();
    MaterialManager* createMaterialManager();
    // Defined with the model manager (link graph_modelmgr).
    ModelManager* createModelManager();
    // Defined with the project files in graph_model, which callers link.
    ProjectManager* createProjectManager();
    // Defined with the scene facade (link graph_scene).
    SceneManager* createSceneManager();
};

} // namespace graph
