/*
 * Loads a STEP file through Quillon and flattens its component tree into a list of meshes.
 * loadMeshes first scans the file to choose a text encoding, then hands the library that name and
 * a callback that finds its way back to this object through `self`. The tree is walked depth
 * first, and each solid's surfaces are grouped by colour into sub-meshes over one shared vertex
 * array. The progress members must be set before the library is called, because the callback reads
 * them.
 */
#include "StepImport.h"

#include "VertexWelder.h"

#include <graph_model/LoadNotes.h>

#include <quillon/Quillon.h>

#include <QFile>
#include <QTextCodec>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace graph::model {
namespace {

// Packs the colour into 32 bits, red lowest, so that surfaces can be grouped by it: (1, 0.5, 0, 1)
// gives channels 255, 128, 0, 255 and the key 0xFF0080FF. Packed keys are not negative, so -1 is
// free to mean "no colour".
std::int64_t colorKey(const qln_step_surface& s)
{
    if (!s.hasColor) {
        return -1;
    }
    std::uint32_t key = 0;
    for (int k = 0; k < 4; ++k) {
        // The signed step keeps the cast defined for a negative channel, and the mask keeps one
        // above 1 out of its neighbours' bits.
        const auto channel = static_cast<std::uint32_t>(static_cast<std::int64_t>(s.rgba[k] * 255.f + 0.5f)) & 0xffu;
        key |= channel << (8 * k);
    }
    return static_cast<std::int64_t>(key);
}

bool convertSubMesh(const std::vector<const qln_step_surface*>& group, VertexWelder& welder, SubMeshData& sub)
{
    std::size_t total = 0;
    for (const qln_step_surface* s : group) {
        // A negative count adds nothing, and the loop below runs zero times for it.
        total += s->triangleCount > 0 ? std::size_t(s->triangleCount) : 0;
    }
    if (total == 0) {
        return false;
    }
    sub.facets.reserve(total * 3);
    for (const qln_step_surface* s : group) {
        for (std::int32_t t = 0; t < s->triangleCount; ++t) {
            // Widened before multiplying, since t * 3 would overflow 32 bits from 715,827,883
            // triangles on.
            const std::int32_t* corner = s->indices + std::size_t(t) * 3;
            // The library's arrays are trusted for layout, not for content.
            if (corner[0] < 0 || corner[1] < 0 || corner[2] < 0 || corner[0] >= s->vertexCount
                || corner[1] >= s->vertexCount || corner[2] >= s->vertexCount) {
                // The whole triangle is skipped, so `facets` stays a multiple of three.
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const qln_coord3f& p = s->vertices[corner[k]];
                sub.facets.push_back(welder.insert(p.x, p.y, p.z));
            }
        }
    }
    // The group shares one colour key, so its first surface speaks for all. It exists, because a
    // total above zero needs at least one surface.
    const qln_step_surface& first = *group.front();
    if (first.hasColor) {
        auto mat = std::make_shared<MaterialData>();
        mat->color = {first.rgba[0], first.rgba[1], first.rgba[2], first.rgba[3]};
        sub.material = std::move(mat);
        sub.colorMode = kColorMaterial;
    }
    // Still false when every triangle was skipped for its indices.
    return !sub.facets.empty();
}

// Lets unique_ptr free the library's tree on every way out of loadMeshes.
struct TreeDeleter
{
    void operator()(qln_step_component* c) const { qlnFreeStep(c); }
};

// "/a/part.v2.step" gives "part.v2": only the last suffix goes. A backslash counts as a separator
// only when the path has no forward slash.
std::string baseNameOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        slash = path.rfind('\\');
    }
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool StepImport::convertMesh(const qln_step_solid& solid, MeshData& mesh)
{
    // The map is ordered, so the sub-mesh order is repeatable: uncoloured surfaces first (key -1),
    // then rising colour keys.
    std::map<std::int64_t, std::vector<const qln_step_surface*>> groups;
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < solid.surfaceCount; ++i) {
        const qln_step_surface& s = solid.surfaces[i];
        groups[colorKey(s)].push_back(&s);
        total += s.triangleCount > 0 ? s.triangleCount : 0;
    }
    if (total == 0) {
        return false;
    }
    // One welder for all colour groups: a position shared by two groups is one vertex.
    VertexWelder welder(mesh.vertices, static_cast<std::size_t>(total * 3 / 5));
    for (const auto& [key, group] : groups) {
        SubMeshData sub;
        if (convertSubMesh(group, welder, sub)) {
            mesh.subMeshes.push_back(std::move(sub));
        }
    }
    return !mesh.subMeshes.empty();
}

// Children come before the component's own solids. A solid without usable triangles adds no mesh,
// so there may be fewer meshes than solids.
void StepImport::convertComponent(const qln_step_component& component, const std::string& baseName,
                                  std::vector<std::shared_ptr<MeshData>>& meshes)
{
    for (std::int32_t i = 0; i < component.childCount; ++i) {
        convertComponent(component.children[i], baseName, meshes);
    }
    for (std::int32_t i = 0; i < component.solidCount; ++i) {
        const qln_step_solid& solid = component.solids[i];
        auto mesh = std::make_shared<MeshData>();
        mesh->name = baseName + "-" + (solid.name ? solid.name : "");
        if (convertMesh(solid, *mesh)) {
            meshes.push_back(std::move(mesh));
        }
    }
}

void StepImport::loadStageCallback(int stage, float fraction, void* self)
{
    auto* me = static_cast<StepImport*>(self);
    if (!me || !me->m_progress) {
        return;
    }
    switch (stage) {
    case 0: me->m_progress(85, me->m_user); break;
    case 1: me->m_progress(86, me->m_user); break;
    // Spreads the last stage over 86 to 95: a fraction of 0.5 gives 86 + 4 = 90.
    case 2: me->m_progress(86 + static_cast<int>(9.0f * fraction), me->m_user); break;
    default: break;
    }
}

// The order is the order of preference in getCodePage. Qt owns the codecs, so callers must not
// delete them.
std::vector<std::pair<std::string, QTextCodec*>> StepImport::getAvailableCodes()
{
    std::vector<std::pair<std::string, QTextCodec*>> out;
    if (QTextCodec* c = QTextCodec::codecForName("UTF-8")) {
        out.emplace_back("UTF8", c);
    }
    if (QTextCodec* c = QTextCodec::codecForName("System")) {
        out.emplace_back("SystemLocale", c);
    }
    return out;
}

std::string StepImport::getCodePage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The failure is not reported here; loading goes on and the library's answer decides.
        return "UTF8";
    }
    std::vector<QByteArray> candidates;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        for (char ch : line) {
            const auto b = static_cast<unsigned char>(ch);
            // One byte outside tab, line feed, carriage return and printable ASCII makes the line
            // a candidate; the break keeps it from being added twice.
            if (!(b == 9 || b == 10 || b == 13 || (b >= 0x20 && b <= 0x7e))) {
                candidates.push_back(line);
                break;
            }
        }
    }
    if (candidates.empty()) {
        return "UTF8";
    }
    for (const auto& [name, codec] : getAvailableCodes()) {
        bool fits = true;
        for (const QByteArray& line : candidates) {
            // A new state for each line, so nothing left over from one counts against the next.
            QTextCodec::ConverterState state;
            codec->toUnicode(line.constData(), line.size(), &state);
            if (state.invalidChars > 0) {
                fits = false;
                break;
            }
        }
        if (fits) {
            return name;
        }
    }
    return "UTF8";
}

int StepImport::loadMeshes(std::vector<std::shared_ptr<MeshData>>& meshes, const QString& path, ProgressFn progress,
                           void* user)
{
    meshes.clear();
    m_progress = progress;
    m_user = user;
    Progress report(progress, user);
    report.report(0);
    const std::string codePage = getCodePage(path);
    report.report(5);
    const QByteArray utf8 = path.toUtf8();
    // Without captures the lambda converts to a plain function pointer; the object travels as the
    // `self` argument instead.
    auto relay = [](qln_step_load_stage stage, float fraction, void* self) {
        loadStageCallback(static_cast<int>(stage), fraction, self);
    };
    std::unique_ptr<qln_step_component, TreeDeleter> tree(
        qlnLoadStep(utf8.constData(), codePage.c_str(), relay, this, 0.005f, 1.0f));
    if (!tree) {
        // The library's reason (a parse error and its line) is what the
        // user needs to mend the file.
        const char* why = qlnLastError();
        noteReaderRefusal(why && *why ? why : "the STEP library read nothing");
        return 1;
    }
    report.report(95);
    convertComponent(*tree, baseNameOf(utf8.toStdString()), meshes);
    report.report(100);
    // A tree without triangles also ends here, so a caller must look at `meshes` to learn whether
    // anything came in.
    return 0;
}

} // namespace graph::model
