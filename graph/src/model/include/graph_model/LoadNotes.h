#pragma once
// Why a model or project read failed, and what it read with a fault, told
// to the program's load road. A read runs on one thread from start to end,
// so each thread keeps its own notes; the road clears them before a read and
// takes them after it.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace graph::model {

enum class LoadFault {
    None,
    EmptyFile,          // the file holds no bytes
    DamagedArchive,     // detail: the part of the archive that is broken
    UnsupportedVersion, // detail: the format and version the file names
    NoFaces,            // the file holds no triangles
    ReaderRefused,      // detail: the reader's own reason, shortened
    NoObjData,          // under the obj extension, yet not one vertex
    MissingVertices,    // detail: the vertex numbers the faces name, as the file counts them
    NonFiniteCoordinates, // a position is NaN or infinite
    NotFound,           // no file is at the path
};

enum class LoadWarning {
    MissingTexture, // detail: the texture name as the material library gives it
};

struct LoadNote
{
    LoadWarning kind;
    std::string detail;
};

struct LoadNotes
{
    LoadFault fault = LoadFault::None;
    std::string faultDetail;
    std::vector<LoadNote> warnings;
};

void clearLoadNotes();
// The first fault of a read is kept: later ones follow from it.
void noteLoadFault(LoadFault fault, const std::string& detail = std::string());
void noteLoadWarning(LoadWarning kind, const std::string& detail);
// A reader's own reason for refusing the file, as the user is shown it:
// its first line, cut to a readable length; an empty reason notes nothing.
void noteReaderRefusal(const std::string& reason);
std::string shortReason(const std::string& reason);
// The notes of this thread's read, cleared.
LoadNotes takeLoadNotes();

// The vertices that a file's faces name but the file does not hold, as the
// file numbers them; a reader refuses such a file with them, since a model
// loaded without those faces would hold holes the user never made.
class MissingVertexList
{
public:
    void add(std::uint64_t number);
    bool empty() const { return m_numbers.empty(); }
    // The first few numbers, ascending, then "..." when there are more.
    std::string text() const;
    // Notes the refusal; false when no vertex was missing.
    bool note() const;

private:
    static constexpr std::size_t kNamed = 6;
    std::set<std::uint64_t> m_numbers; // at most kNamed + 1: enough to say more follow
};

const LoadNotes& currentLoadNotes();

} // namespace graph::model
