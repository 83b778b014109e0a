// tinygltf's code, compiled into the repair library and hidden with the rest
// of it. A program that also loads libdraco (Assimp brings it) would
// otherwise bind the library's glTF calls to the copy of tinygltf that Draco
// carries, built with other options and a Draco decoder, instead of
// Debian's: GLB files then fail to read, and crafted ones crash inside
// Draco. With the code inside and hidden, the readers' calls stay here.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
