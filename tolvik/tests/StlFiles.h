#pragma once
// Binary and ASCII STL files for the worker's tests and benchmarks.

#include "tolvikwire/RepairWire.h"

#include <string>

namespace tolviktest {

// A triangle soup from an ASCII or binary STL file (three vertices per
// triangle, as the main program hands them over).
repairwire::Mesh readStl(const std::string& path);
void writeStl(const repairwire::Mesh& mesh, const std::string& path);

} // namespace tolviktest
