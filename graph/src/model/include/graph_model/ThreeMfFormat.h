#pragma once
// 3MF files through lib3mf (Debian's 1.8 C interface): build items with
// their placement in millimetres, components, meshes, and the appearance of
// triangles (base materials, colours, 2D textures) as sub-meshes.

#include <graph_model/MeshData.h>

#include <graph_model/FileFailure.h>

#include <string>
#include <vector>

namespace graph::model {

class ThreeMfFormat
{
public:
    enum LoadResult { LoadOk = 0, LoadWrongLibrary = 1, LoadUnreadable = 2, LoadNoModel = 3 };
    enum SaveResult { SaveOk = 0, SaveWrongLibrary = 1, SaveConvertFailed = 2, SaveWriteFailed = 3 };

    // Appends one placed mesh per path from the build to a mesh object.
    // Faulty metadata (a name twice, missing, or unprefixed and undefined)
    // never stops a load: it is logged, and `malformedMetadata` is set.
    static int load(const std::string& path, std::vector<PlacedMesh>& out, ProgressFn progress, void* user,
                    bool* malformedMetadata = nullptr);
    // Writes each placed mesh as one mesh object with one build item; the
    // file is replaced only when the whole write succeeded. On a failure
    // `failure` (if given) holds the system's reason, or the library's
    // words when lib3mf refused.
    static int save(const std::string& path, const std::vector<PlacedMesh>& models,
                    FileFailure* failure = nullptr);
    // The library's interface version must be 1.8.
    static bool checkInterface();
};

} // namespace graph::model
