#pragma once
// Internal: the lengths and counts a file declares, checked against the
// bytes it holds before a library sizes anything from them (the scene
// library allocates what a GLB chunk or a PLY element count announces,
// lib3mf what a zip entry announces).

#include <string>
#include <string_view>

namespace graph::model {

// Why the file's declared lengths cannot be true, or empty when they fit (or
// the file is neither a GLB nor a PLY: its reader judges it).
std::string declaredLengthFault(std::string_view bytes);
std::string declaredLengthFault(const std::string& path);
// The same for a zip package's parts (what a 3MF reader sizes its buffers
// from): a part that claims more bytes than its packed bytes can hold.
std::string zipEntryLengthFault(const std::string& path);

} // namespace graph::model
