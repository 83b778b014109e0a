#pragma once
// Internal: what Debian's lib3mf 1.8 neither checks nor reads in a 3MF
// package, taken from the model part's own XML: the faults the format says
// a consumer must refuse, and the multi-properties groups of the materials
// extension with the triangles that use them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace graph::model {

class ThreeMfModelXml
{
public:
    struct MultiProperties
    {
        std::vector<std::uint32_t> pids;                  // one property group per layer
        std::vector<std::vector<std::uint32_t>> entries; // per entry, one index per layer
    };
    // A triangle's property group and its three corner indices.
    struct TriangleProperty
    {
        std::uint32_t pid = 0;
        std::uint32_t index[3] = {0, 0, 0};
    };

    // Reads the package's start model part. False, with `error`, when the
    // package or its model part cannot be read as XML.
    bool read(const std::string& path, std::string& error);

    // Why lib3mf refused the package at `path`, where its parts tell: a
    // relationship to a part that is not there or outside the package, an
    // XML part that is not UTF-8, not well-formed or uses an undeclared
    // namespace prefix, a model part without a content type, or the model
    // part's own faults. Empty when none of these is found.
    static std::string packageFault(const std::string& path);

    // The first fault that makes the file one to refuse, or an empty text.
    const std::string& fault() const { return m_fault; }
    // Metadata without a name was met (not a fault of the model).
    bool hasMetadataFault() const { return m_metadataFault; }

    const std::map<std::uint32_t, MultiProperties>& multiProperties() const { return m_multi; }
    // Colour groups: per group id its colours, packed RGBA.
    const std::map<std::uint32_t, std::vector<std::uint32_t>>& colorGroups() const { return m_colors; }
    // Per mesh object id with at least one triangle on a multi-properties
    // group: every triangle's property, in file order.
    const std::map<std::uint32_t, std::vector<TriangleProperty>>& multiTriangles() const { return m_triangles; }

private:
    std::string m_fault;
    bool m_metadataFault = false;
    std::map<std::uint32_t, MultiProperties> m_multi;
    std::map<std::uint32_t, std::vector<std::uint32_t>> m_colors;
    std::map<std::uint32_t, std::vector<TriangleProperty>> m_triangles;

    friend class ThreeMfXmlScan;
};

} // namespace graph::model
