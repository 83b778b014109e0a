// One digest line per model and setting of the classic check, for holding
// the check of two builds against each other: the records the check leaves
// (result, lists, every vertex, edge and face record, what it writes into
// the mesh), the mesh after the whole classic repair road, the records of a
// second check of that mesh, and the check's own output lines and progress
// calls (the lines that print a time have their figure dropped).
//   brarepair_digest [--tori] [file.stl|file.3mf ...]
// Each model runs with the degenerate collapse off and on; --tori adds
// generated tori of 20k and 200k triangles with each defect kind alone and
// all together.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <bramesh/Mesh.h>
#include <logging/PrivateTempDir.h>

#include "BrokenMesh.h"
#include "CheckDigest.h"
#include <graph_model/StlFormat.h>
#include <graph_model/ThreeMfFormat.h>
#include "brarepair/ModelRepairImpl.h"
#include "brarepair/RepairModel.h"

namespace fs = std::filesystem;
using namespace brarepair;

namespace {

// Turns each input into one or more meshes, runs every mesh twice through check, repair and second
// check, and prints one line of digests per run. main gathers models from files or generated tori,
// runModel picks the collapse setting and catches exceptions, and runOne does the work on a fresh
// copy of the mesh. Progress values and captured stdout pile up over a whole run and are digested
// at its end. Stdout is redirected during a run, so the result line can be printed only after it
// has been restored.
std::shared_ptr<bramesh::Mesh> toMesh(const graph::model::MeshData& data)
{
    auto mesh = std::make_shared<bramesh::Mesh>();
    mesh->m_vertices = data.vertices;
    // The facets of all sub-meshes are joined without an offset, so their indices must all refer
    // to the one shared vertex array.
    for (const auto& sub : data.subMeshes)
        mesh->m_indices.insert(mesh->m_indices.end(), sub.facets.begin(), sub.facets.end());
    mesh->generateNormal();
    mesh->initRepair();
    return mesh;
}

std::vector<graph::model::MeshData> readModels(const std::string& path)
{
    std::vector<graph::model::MeshData> out;
    std::string ext = fs::path(path).extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes. "PART.3MF" thus takes the 3MF branch; any other
    // extension is read as STL.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".3mf") {
        std::vector<graph::model::PlacedMesh> placed;
        // A failed load leaves the result empty, which main reports as unreadable. Placed entries
        // without a mesh are skipped.
        if (graph::model::ThreeMfFormat::load(path, placed, nullptr, nullptr) == 0)
            for (const auto& p : placed)
                if (p.mesh)
                    out.push_back(*p.mesh);
    } else {
        graph::model::MeshData data;
        if (graph::model::StlFormat::load(path, data, nullptr, nullptr) == 0)
            out.push_back(std::move(data));
    }
    return out;
}

// The check's stdout into a file while it runs.
class CapturedStdout
{
public:
    explicit CapturedStdout(const fs::path& file) : m_file(file)
    {
        // Text still buffered from earlier output must go out first, or it would land in the
        // capture file.
        std::fflush(stdout);
        m_saved = dup(1);
        FILE* f = std::fopen(file.c_str(), "w");
        dup2(fileno(f), 1);
        // Descriptor 1 is its own duplicate of the file, so closing the stream leaves the
        // redirection in place.
        std::fclose(f);
    }
    std::string take()
    {
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
        // Marks stdout as restored, so the destructor does not restore and close a second time.
        m_saved = -1;
        std::ifstream in(m_file);
        std::string line, kept;
        while (std::getline(in, line)) {
            // Stage times: the figure depends on the machine.
            for (const char* timed : {"get shells: ", "sort shells: ", "test shells: ", "setFaceShellId: "})
                if (line.rfind(timed, 0) == 0)
                    line = timed;
            kept += line + '\n';
        }
        return kept;
    }
    // Covers a run that throws before take(): unwinding restores stdout before the handler in
    // runModel prints its message.
    ~CapturedStdout()
    {
        if (m_saved >= 0) {
            std::fflush(stdout);
            dup2(m_saved, 1);
            close(m_saved);
        }
    }

private:
    fs::path m_file;
    int m_saved = -1;
};

std::uint64_t textDigest(const std::string& s)
{
    digest::Digest d;
    d.bytes(s.data(), s.size());
    return d.get();
}

void progressInto(int value, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(value);
}

void runOne(const std::string& name, const graph::model::MeshData& source, bool collapse,
            const fs::path& scratch)
{
    auto mesh = toMesh(source);
    // Three indices make one face, so 60000 indices give 20000 faces. Counted here because the
    // repairs below work on this same mesh.
    const std::size_t faceCount = mesh->m_indices.size() / 3;
    RepairModel model;
    bramesh::meshCheck_t r;
    // Shared by every call below, so its digest depends on the order of the progress calls as well
    // as on their values.
    std::vector<int> progress;
    CapturedStdout out(scratch / "stdout.txt");
    model.clear();
    model.setMeshPtr(mesh, collapse);
    model.checkModel(r, 0, false, progressInto, &progress, 0, 100);
    // Taken before the repairs, which work on the same model and mesh and could change what the
    // check left.
    const std::uint64_t check = digest::checkDigest(r, model.impl(), *mesh);
    model.repairShells(progressInto, &progress);
    model.repairAllAntiNormals(progressInto, &progress);
    model.repairStitch(progressInto, &progress);
    model.repairAllHole(bramesh::HOLEFIX_ADVANCING_FRONT, progressInto, &progress);
    model.repairIntersectFace(true, progressInto, &progress);
    // Must come before the second check, since a check can itself write into the mesh.
    const std::uint64_t repaired = digest::meshDigest(*mesh);
    // Drops the first check's state, then hands the repaired mesh back in. The second check also
    // gets other arguments and the progress range 10 to 90 instead of 0 to 100.
    model.clear();
    model.setMeshPtr(mesh, collapse);
    bramesh::meshCheck_t again;
    model.checkModel(again, 1, true, progressInto, &progress, 10, 90);
    const std::uint64_t recheck = digest::checkDigest(again, model.impl(), *mesh);
    // Restores the real stdout; printed any earlier, the result line would end up in the capture
    // file.
    const std::string lines = out.take();
    digest::Digest p;
    p.list(progress);
    std::printf("%-60s collapse %d faces %8zu shells %3zu | check %016llx repaired %016llx recheck %016llx lines "
                "%016llx progress %016llx\n",
                name.c_str(), collapse ? 1 : 0, faceCount, r.shells.size(),
                static_cast<unsigned long long>(check), static_cast<unsigned long long>(repaired),
                static_cast<unsigned long long>(recheck), static_cast<unsigned long long>(textDigest(lines)),
                static_cast<unsigned long long>(p.get()));
    std::fflush(stdout);
}

void runModel(const std::string& name, const graph::model::MeshData& mesh, const fs::path& scratch)
{
    // An exception ends only the current setting; the other setting and the remaining models still
    // run.
    for (bool collapse : {false, true}) {
        try {
            runOne(name, mesh, collapse, scratch);
        } catch (const std::exception& e) {
            std::printf("%-60s collapse %d threw %s\n", name.c_str(), collapse ? 1 : 0, e.what());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const fs::path base = tes::log::privateTempDir(error);
    if (base.empty()) {
        std::fprintf(stderr, "no temporary folder: %s\n", error.c_str());
        return 1;
    }
    // The process id keeps runs at the same time from overwriting each other's scratch files.
    const fs::path scratch = base / ("brarepair-digest-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tori") {
            struct Kind
            {
                const char* name;
                unsigned defects;
            };
            const Kind kinds[] = {{"clean", 0u},
                                  {"holes", brokenmesh::Holes},
                                  {"flipped-faces", brokenmesh::FlippedFaces},
                                  {"flipped-patches", brokenmesh::FlippedPatches},
                                  {"duplicates", brokenmesh::DuplicateFaces},
                                  {"fins", brokenmesh::Fins},
                                  {"cracks", brokenmesh::Cracks},
                                  {"intersections", brokenmesh::SelfIntersections},
                                  {"all", brokenmesh::AllDefects}};
            for (std::size_t n : {std::size_t{20000}, std::size_t{200000}}) {
                // Built once per size and never changed, so every defect kind starts from the same
                // torus.
                const brokenmesh::Mesh torus = brokenmesh::wavyTorus(n);
                for (const Kind& k : kinds) {
                    brokenmesh::Manifest man;
                    brokenmesh::Options opts;
                    opts.intersections = 6;
                    const brokenmesh::Mesh m = k.defects ? brokenmesh::breakMesh(torus, k.defects, opts, man) : torus;
                    // Going through an STL file sends the tori down the same reading path as files
                    // given by the user. Each kind overwrites the file of the one before.
                    const std::string path = (scratch / "torus.stl").string();
                    brokenmesh::writeStl(path, m);
                    const auto models = readModels(path);
                    // For n = 20000 and the kind "holes" the name is "torus20k-holes".
                    if (!models.empty())
                        runModel("torus" + std::to_string(n / 1000) + "k-" + k.name, models.front(), scratch);
                }
            }
            continue;
        }
        const auto models = readModels(arg);
        // Also reached when a file loads but holds no mesh. The remaining arguments still run, and
        // the exit code stays 0.
        if (models.empty())
            std::printf("%-60s unreadable\n", arg.c_str());
        for (std::size_t m = 0; m < models.size(); ++m)
        {
            std::string name = fs::path(arg).filename().string();
            // Only files with several models get a suffix: two models in part.3mf become
            // part.3mf#0 and part.3mf#1.
            if (models.size() > 1)
                name += '#' + std::to_string(m);
            runModel(name, models[m], scratch);
        }
    }
    fs::remove_all(scratch);
    return 0;
}
