#pragma once

// Small meshes and readers shared by the mesh-operation tests.

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <graph_model/ModelParsers.h>
#include "bramesh/Matrix4.h"
#include "graph/RenderMesh.h"
#include "graph/RenderSubMesh.h"

namespace meshopstest {

inline const std::filesystem::path kData = TES_TEST_DATA_DIR;

inline std::shared_ptr<graph::RenderMesh> loadStl(const std::string& relative)
{
    graph::STLParser parser(nullptr);
    std::shared_ptr<graph::RenderMesh> mesh;
    if (parser.loadMesh(mesh, (kData / relative).string(), nullptr) != 0)
        return nullptr;
    return mesh;
}

// A GUI application (offscreen) whose font is the shipped DejaVu Sans Bold,
// as the 3D text is built from the application font.
inline bool useShippedBoldFont()
{
    static int argc = 1;
    static char name[] = "meshops_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    const int id = QFontDatabase::addApplicationFont(QString(TES_SOURCE_DIR) +
                                                     "/resources/resource/fonts/DejaVuSans-Bold.ttf");
    if (id < 0)
        return false;
    QGuiApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id).at(0)));
    return true;
}

inline bramesh::Matrix4 translation(float x, float y, float z)
{
    bramesh::Matrix4 m = bramesh::Matrix4::identity;
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

// Unit cube [0,1]^3 (or of edge e at the origin corner), 8 shared vertices,
// 12 outward triangles in one sub-mesh.
inline std::shared_ptr<graph::RenderMesh> cube(float e = 1.0f, float x = 0, float y = 0, float z = 0)
{
    auto mesh = std::make_shared<graph::RenderMesh>("cube");
    for (int i = 0; i < 8; ++i)
        mesh->vertices().emplace_back(x + ((i & 1) ? e : 0), y + ((i & 2) ? e : 0), z + ((i & 4) ? e : 0));
    auto sub = mesh->createSubMesh();
    sub->facets() = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    mesh->generateNormal();
    mesh->updateBoundingBox();
    return mesh;
}

// Every edge used exactly twice, once in each direction.
inline bool isClosed(const graph::RenderMesh& mesh)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (const auto& sub : mesh.subMeshes()) {
        const auto& f = sub->facets();
        for (std::size_t i = 0; i + 3 <= f.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                ++edges[{f[i + k], f[i + (k + 1) % 3]}];
    }
    for (const auto& [e, n] : edges) {
        if (n != 1)
            return false;
        auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != 1)
            return false;
    }
    return true;
}

} // namespace meshopstest
