#pragma once
// Meshes and byte helpers shared by the worker's tests.

#include "tolvikwire/RepairWire.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cmath>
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

// A UV sphere wound outward (or inward), `rings` x `segments` quads.
inline void appendSphere(repairwire::Mesh& mesh, double cx, double cy, double cz, double r, int rings, int segments,
                         bool inward = false)
{
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
    const double pi = 3.14159265358979323846;
    mesh.positions.insert(mesh.positions.end(), {float(cx), float(cy), float(cz + r)});
    for (int i = 1; i < rings; ++i) {
        const double theta = pi * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double phi = 2 * pi * j / segments;
            mesh.positions.insert(mesh.positions.end(),
                                  {float(cx + r * std::sin(theta) * std::cos(phi)),
                                   float(cy + r * std::sin(theta) * std::sin(phi)), float(cz + r * std::cos(theta))});
        }
    }
    mesh.positions.insert(mesh.positions.end(), {float(cx), float(cy), float(cz - r)});
    const std::uint32_t south = base + 1 + std::uint32_t((rings - 1) * segments);
    const auto ring = [&](int i, int j) { return base + 1 + std::uint32_t((i - 1) * segments + (j % segments)); };
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (inward)
            mesh.indices.insert(mesh.indices.end(), {a, c, b});
        else
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };
    for (int j = 0; j < segments; ++j)
        add(base, ring(1, j), ring(1, j + 1));
    for (int i = 1; i + 1 < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            add(ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
            add(ring(i, j), ring(i + 1, j + 1), ring(i, j + 1));
        }
    for (int j = 0; j < segments; ++j)
        add(ring(rings - 1, j), south, ring(rings - 1, j + 1));
}

inline repairwire::Mesh box(float size = 10.0f)
{
    repairwire::Mesh mesh;
    appendBox(mesh, 0, 0, 0, size, size, size);
    return mesh;
}

} // namespace tolviktest
