/*
 * Declares the on-disk header of a project file and the manager that moves projects between disk
 * and scene. Opening takes two calls: openProject hands back a Project, and applyProject then
 * takes that Project and fills the list of models. The parse steps share one ReadState and the
 * collecting and writing steps one SaveState, both passed by reference, so per-run data stays out
 * of the manager. The members hold what outlasts a step: version, project name, last write failure
 * and the progress callback.
 */
#pragma once
// The project manager and the project file (.zqp) it reads (versions 1.0.0
// to 1.0.3) and writes (1.0.3). The readers check every count against the
// bytes left and every index against its table before sizing anything, so a
// damaged file fails with code 3 and leaves nothing behind. Saves go through
// a temporary file that replaces the target only when complete.

#include <graph/ProjectManager.h>

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bramesh {
struct slc_data_t;
}

namespace graph {

class Material;
class ModelGroup;
class RenderMesh;

namespace model {
class ByteReader;
class ByteWriter;
} // namespace model

#pragma pack(push, 1)
// Packing matters because 64-bit positions directly follow 32-bit counts: thumbnailPosition sits
// at offset 68, which is no multiple of 8. With usual alignment the compiler would insert gaps and
// the struct would grow from 152 to 176 bytes, so every later field would be looked for in the
// wrong place.
struct ProjectHeader
{
    char text[64];
    std::uint32_t thumbnailSize;
    std::uint64_t thumbnailPosition;
    std::uint32_t trayCount;
    std::uint64_t trayPosition;
    std::uint32_t currentTray;
    std::uint32_t groupCount;
    std::uint64_t groupPosition;
    std::uint32_t imageCount;
    std::uint64_t imagePosition;
    std::uint32_t materialCount;
    std::uint64_t materialPosition;
    std::uint32_t modelCount;
    std::uint64_t modelPosition;
    std::uint32_t dataCount;
    std::uint64_t dataPosition;
};
#pragma pack(pop)
// 64 text bytes, 12 for the thumbnail, 16 for the trays with currentTray, and five count and
// position pairs of 12 bytes each: 64 + 12 + 16 + 60 = 152. A field added or resized stops the
// build here, before it can shift the file layout.
static_assert(sizeof(ProjectHeader) == 152);

class ProjectManagerImpl : public ProjectManager
{
public:
    // The last digit of 1.0.x is counted in tens above 10000, so 1.0.2 is 10020. The numbers rise
    // with the version and can be compared with < and >; 0 stays free for "unknown".
    static constexpr std::uint32_t kVersion100 = 10000;
    static constexpr std::uint32_t kVersion101 = 10010;
    static constexpr std::uint32_t kVersion102 = 10020;
    static constexpr std::uint32_t kVersion103 = 10030;
    // These are arrays, not pointers, so sizeof includes the closing NUL: 13 for this one,
    // although it has 12 characters. Code that writes and code that compares a magic must agree on
    // whether that byte counts.
    static constexpr char semiTransparentFillMagic[] = "TsSemiFill01";
    static constexpr char transparentAppearanceMagic[] = "TsPureTransp01";
    static constexpr char assemblyPriorityMagic[] = "TsPartPriority1";
    static constexpr char assemblyPoseMagic[] = "TsAssemblyPose1";

    ProjectManagerImpl();
    ~ProjectManagerImpl() override;

    int newProject() override;
    int openProject(std::shared_ptr<Project>& project, const QString& path, ProgressCallback progress,
                    void* user) override;
    int applyProject(const std::shared_ptr<Project>& project, std::vector<std::shared_ptr<Model>>& models) override;
    int saveProject(const QImage& thumbnail, ProgressCallback progress, void* user) override;
    int saveProject(const QString& path, const QImage& thumbnail, ProgressCallback progress, void* user) override;
    // Returned by value, so a caller's copy does not change when a later save sets m_writeFailure
    // anew.
    WriteFailure lastWriteFailure() const override { return m_writeFailure; }
    int clearProject() override;
    bool isNew() override { return m_isNew; }
    void setDirty(bool dirty) override;
    bool isDirty() override;
    QString getProjectName() override;
    // The odd spelling is that of the base class; with override, correcting it here alone would
    // not compile. The extension is given without its dot.
    QStringList getSupprotedProjectExt() override { return {QStringLiteral("zqp")}; }

    // The number the last version test gave (0 for an unknown version).
    std::uint32_t version() const { return m_version; }
    // The header text's version, or 0: "#Tessaro 1.0.x " at the beginning.
    static std::uint32_t parseVersion(const ProjectHeader& header);
    // PNG bytes of the image; a null image gives none.
    static bool imageToBuffer(const QImage& image, QByteArray& bytes);

private:
    // Declared here and defined elsewhere, which is enough because the methods below take both
    // states by reference.
    struct ReadState;
    struct SaveState;

    void parseProject_100(model::ByteReader& in, ReadState& state);
    void parseProject_101(model::ByteReader& in, ReadState& state);
    void parseProject_102(model::ByteReader& in, ReadState& state);
    void parseProject_103(model::ByteReader& in, ReadState& state);
    void parseSections(model::ByteReader& in, ReadState& state, bool withStages);
    std::uint64_t parseTrays(model::ByteReader& in, ReadState& state);
    std::uint64_t parseTrays_103(model::ByteReader& in, ReadState& state);
    std::uint64_t parseModelGroup(model::ByteReader& in, ReadState& state);
    std::uint64_t parseModelMaterialImage(model::ByteReader& in, ReadState& state);
    std::uint64_t parseModelMaterial(model::ByteReader& in, ReadState& state);
    std::uint64_t parseModelData(model::ByteReader& in, ReadState& state, int first, int last);
    std::uint64_t parseMesh(model::ByteReader& in, ReadState& state, float first, float last);
    std::uint64_t parseSlc(model::ByteReader& in, ReadState& state, float first, float last);
    std::uint64_t parseModelInfo(model::ByteReader& in, ReadState& state, int first, int last);
    std::uint64_t parseModelInfo_101(model::ByteReader& in, ReadState& state, int first, int last);
    std::uint64_t parseModelInfo_102(model::ByteReader& in, ReadState& state, int first, int last);
    // Has the parameters of the three parseModelInfo readers plus the version, so differences
    // between record layouts can be decided by number in one place.
    std::uint64_t parseModelRecords(model::ByteReader& in, ReadState& state, std::uint32_t version, int first,
                                    int last);
    void parseTrailerBlocks(model::ByteReader& in, ReadState& state);

    // These three collectors take the state by non-const reference and run before the writers that
    // depend on it. Of the writers, writeHeader alone may also change the state; the others get it
    // const or not at all, so they cannot add what a collector missed.
    void getModelData(SaveState& state);
    void getModelGroup(SaveState& state);
    void getModelMaterial(SaveState& state);
    std::uint64_t writeHeader(model::ByteWriter& out, SaveState& state);
    std::uint64_t writeTrays(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeModelGroup(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeModelMaterialImage(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeModelMaterial(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeModelInfo(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeModelData(model::ByteWriter& out, const SaveState& state);
    std::uint64_t writeMesh(model::ByteWriter& out, const SaveState& state, const RenderMesh& mesh, float first,
                            float last);
    std::uint64_t writeSlc(model::ByteWriter& out, const bramesh::slc_data_t& data, float first, float last);
    std::uint64_t writeTrailerBlocks(model::ByteWriter& out, const SaveState& state);

    void report(int percent) const;

    bool m_isNew = true;
    std::uint32_t m_version = 0;
    WriteFailure m_writeFailure;
    QString m_projectName;
    // The callback of the open or save under way.
    ProgressCallback m_progress = nullptr;
    void* m_user = nullptr;
};

} // namespace graph
