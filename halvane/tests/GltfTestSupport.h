/*
 * Packs typed values into one growing byte buffer and prints a complete glTF 2.0 JSON text around
 * it. A test first adds its values, uses the returned accessor numbers in the mesh JSON it writes
 * by hand, fills in meshes and nodes, and asks for the text last. Nothing checks that the pieces
 * agree, so the caller keeps indices, counts and component types consistent, or breaks them on
 * purpose.
 */
#pragma once

// Hand-made glTF documents: one buffer as a base64 data URI, views and
// accessors written as given, so tests can state malformed files exactly.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hlvtest {

// Three bytes become four characters; a tail of one or two bytes is filled up with zero bits and
// marked by two or one '='. The single byte 'a' (0x61) gives the indices 24 and 16, hence "YQ==".
// Each byte passes through uint8_t because a signed char of 0x80 or more would spread its sign bit
// over the whole value and push the table index out of range.
inline std::string base64(const std::string& bytes)
{
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8
            | std::uint8_t(bytes[i + 2]);
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

class GltfDoc {
public:
    // Appends raw values as a view plus an accessor; returns the accessor.
    template <typename T>
    int add(const std::vector<T>& values, int componentType, const char* type, std::size_t count,
        const std::string& viewExtra = "", const std::string& accessorExtra = "")
    {
        // Starts each view on a multiple of 4. After a view of 6 bytes the next one begins at 8,
        // and the two fill bytes belong to no view.
        while (m_buffer.size() % 4) {
            m_buffer.push_back('\0');
        }
        const std::size_t offset = m_buffer.size();
        m_buffer.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        m_views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":"
            + std::to_string(values.size() * sizeof(T)) + viewExtra + "}");
        // count is taken from the caller and not from values, so an accessor may claim more
        // elements than its view holds.
        m_accessors.push_back("{\"bufferView\":" + std::to_string(m_views.size() - 1) + ",\"componentType\":"
            + std::to_string(componentType) + ",\"type\":\"" + type + "\",\"count\":" + std::to_string(count)
            + accessorExtra + "}");
        return static_cast<int>(m_accessors.size() - 1);
    }
    int positions(const std::vector<float>& xyz) { return add(xyz, 5126, "VEC3", xyz.size() / 3); }

    std::vector<std::string> meshes;     // JSON objects
    std::vector<std::string> nodes;      // JSON objects
    std::string scenes = "[{\"nodes\":[0]}]";
    std::string extra;                   // more top-level members, each with a leading comma

    std::string json() const
    {
        std::string s = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":"
            + std::to_string(m_buffer.size()) + ",\"uri\":\"data:application/octet-stream;base64," + base64(m_buffer)
            + "\"}],\"bufferViews\":" + list(m_views) + ",\"accessors\":" + list(m_accessors)
            + ",\"meshes\":" + list(meshes) + ",\"nodes\":" + list(nodes);
        if (!scenes.empty()) {
            s += ",\"scenes\":" + scenes;
        }
        return s + extra + "}";
    }

private:
    static std::string list(const std::vector<std::string>& items)
    {
        std::string s = "[";
        for (std::size_t i = 0; i < items.size(); ++i) {
            s += (i ? "," : "") + items[i];
        }
        return s + "]";
    }

    std::string m_buffer;
    std::vector<std::string> m_views;
    std::vector<std::string> m_accessors;
};

} // namespace hlvtest
