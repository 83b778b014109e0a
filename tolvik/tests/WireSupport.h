#pragma once
// Meshes and byte helpers shared by the worker's tests.

#include "tolvikwire/RepairWire.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <vector>

namespace tolviktest {

inline QByteArray toBytes(repairwire::Mesh mesh)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(repairwire::streamVersion);
    mesh.stream(stream, false);
    return bytes;
}

inline QByteArray toBytes(inspectionwire::Snapshot snapshot)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(repairwire::streamVersion);
    snapshot.stream(stream, false);
    return bytes;
}

template <class Record>
Record fromBytes(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(repairwire::streamVersion);
    Record record;
    record.stream(stream, true);
    return record;
}

// An axis-aligned box from min to max, wound outward (12 triangles, 8 vertices).
inline void appendBox(repairwire::Mesh& mesh, float x0, float y0, float z0, float x1, float y1, float z1,
                      bool inward = false)
{
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    const float p[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    for (const auto& v : p)
        mesh.positions.insert(mesh.positions.end(), v, v + 3);
    const std::uint32_t t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                    {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& tri : t) {
        if (inward) {
            mesh.indices.insert(mesh.indices.end(), {base + tri[0], base + tri[2], base + tri[1]});
        } else {
            mesh.indices.insert(mesh.indices.end(), {base + tri[0], base + tri[1], base + tri[2]});
        }
    }
}

inline repairwire::Mesh box(float size = 10.0f)
{
    repairwire::Mesh mesh;
    appendBox(mesh, 0, 0, 0, size, size, size);
    return mesh;
}

} // namespace tolviktest
