#pragma once
// The program's side of STEP import: the text encoding the library is told,
// the mapping of its load stages onto progress, and the conversion of its
// component tree into one mesh per solid, faces grouped by colour.

#include <graph_model/MeshData.h>

#include <QString>

#include <string>
#include <utility>
#include <vector>

class QTextCodec;
struct qln_step_component;
struct qln_step_solid;

namespace graph::model {

class StepImport
{
public:
    // Clears `meshes`, loads the file through Quillon and appends one mesh
    // per solid with triangles (children first). 0 when the library gave a
    // tree, 1 when it gave none.
    int loadMeshes(std::vector<std::shared_ptr<MeshData>>& meshes, const QString& path, ProgressFn progress,
                   void* user);

    // "UTF8" unless the file's non-ASCII lines only decode in the system codec.
    static std::string getCodePage(const QString& path);
    static std::vector<std::pair<std::string, QTextCodec*>> getAvailableCodes();

    static void convertComponent(const qln_step_component& component, const std::string& baseName,
                                 std::vector<std::shared_ptr<MeshData>>& meshes);
    static bool convertMesh(const qln_step_solid& solid, MeshData& mesh);

    static void loadStageCallback(int stage, float fraction, void* self);

private:
    ProgressFn m_progress = nullptr;
    void* m_user = nullptr;
};

} // namespace graph::model
