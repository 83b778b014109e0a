#pragma once

#include "MeshData.h"

#include <string>

namespace hlv {

enum class StlFormat { Ascii = 1, Binary = 2 };

// STL in both flavours. Reading welds the triangle soup into shared
// vertices; writers put "Halvane - " + header into the binary header.
class StlIO {
public:
    static bool startsWithSolid(const std::string& path);
    static bool validateBinarySize(const std::string& path);
    static StlFormat detectFormat(const std::string& path);

    static int read(const std::string& path, MeshData& mesh);
    static int readAscii(const std::string& path, MeshData& mesh);
    static int readBinary(const std::string& path, MeshData& mesh);

    static int write(const std::string& path, const MeshData& mesh, StlFormat format, const std::string& header);
    static int writeBinary(const std::string& path, const MeshData& mesh, const std::string& header);
    static int writeAscii(const std::string& path, const MeshData& mesh, const std::string& header);
};

} // namespace hlv
