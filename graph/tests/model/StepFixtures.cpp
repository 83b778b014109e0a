// The fixtures are written by OpenCASCADE in a module of their own
// (StepFixtureWriter.cpp), loaded on the first fixture: linked into the test
// programs, its libraries took most of the start of each of their tests.
#include "StepFixtures.h"

#include "common/LibraryEntry.h"

namespace modeltest {
namespace {

template <typename Function>
Function entry(const char* name)
{
    return reinterpret_cast<Function>(common::libraryEntry(TES_STEP_FIXTURE_WRITER, name));
}

} // namespace

bool writeStyledAssemblyStep(const std::string& path, StepStyles styles)
{
    static const auto write = entry<bool (*)(const char*, int)>("stepFixtureStyledAssembly");
    return write && write(path.c_str(), static_cast<int>(styles));
}

bool writeColouredBoxStep(const std::string& path, const std::string& utf8Name)
{
    static const auto write = entry<bool (*)(const char*, const char*)>("stepFixtureColouredBox");
    return write && write(path.c_str(), utf8Name.c_str());
}

bool writeAssemblyStep(const std::string& path)
{
    static const auto write = entry<bool (*)(const char*)>("stepFixtureAssembly");
    return write && write(path.c_str());
}

} // namespace modeltest
