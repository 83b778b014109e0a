/*
 * Outlines the holes of visible meshes in repair view and works out where their labels go.
 * render() does one frame's share: it compares a signature of view and models with the last one,
 * uploads part of the outlines, draws them and, once the view has rested, picks label candidates.
 * Occlusion queries issued in one frame are read in later ones and turn provisional annotations
 * into confirmed ones. pending() tells whether more frames are needed, and annotations() holds the
 * current result. The GL objects belong to the context that was current when they were made, and
 * clear() releases them.
 */
#include "graph/DefectOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <QColor>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QtGlobal>

#include "bramesh/Matrix4.h"
#include "graph/MeshDefectData.h"
#include "graph/MeshModel.h"
#include "graph/PublicFunc.h"
#include "graph/RenderMesh.h"
#include "graph/Scene.h"

namespace graph {

namespace {

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 Position;
uniform mat4 MVP;
void main()
{
    gl_Position = MVP * vec4(Position, 1.0);
}
)";

// Widens each line into a strip of constant width on screen. The offset of 2.5 / Viewport is in
// device coordinates, which span 2 across the viewport, so it is 1.25 pixels to each side. Lines
// with an end behind the eye, or almost no length on screen, are dropped; the latter would divide
// by zero. Subtracting 2.0e-6 * w from z survives the perspective division as a constant step
// towards the viewer, so an outline lying on a surface passes the depth test.
const char* kLineGeometry = R"(#version 330 core
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
uniform vec2 Viewport;
void main()
{
    vec4 a = gl_in[0].gl_Position;
    vec4 b = gl_in[1].gl_Position;
    if (a.w <= 0.0 || b.w <= 0.0)
        return;
    vec2 d = (b.xy / b.w - a.xy / a.w) * Viewport;
    if (length(d) < 0.01)
        return;
    vec2 offset = vec2(-d.y, d.x) / length(d) * 2.5 / Viewport;
    a.z -= 2.0e-6 * a.w;
    b.z -= 2.0e-6 * b.w;
    gl_Position = a + vec4(offset * a.w, 0.0, 0.0);
    EmitVertex();
    gl_Position = a - vec4(offset * a.w, 0.0, 0.0);
    EmitVertex();
    gl_Position = b + vec4(offset * b.w, 0.0, 0.0);
    EmitVertex();
    gl_Position = b - vec4(offset * b.w, 0.0, 0.0);
    EmitVertex();
    EndPrimitive();
}
)";

// Used by both programs. The query pass leaves DefectColor unset, since colour writes are masked
// there.
const char* kFragment = R"(#version 330 core
uniform float DefectOpacity;
uniform vec3 DefectColor;
out vec4 Color;
void main()
{
    Color = vec4(DefectColor, DefectOpacity);
}
)";

// Corners arrive in clip space, already transformed by clipOf(), so the query tests the very
// positions measured on the CPU.
const char* kQueryVertex = R"(#version 330 core
layout(location = 0) in vec4 ClipPosition;
void main()
{
    gl_Position = ClipPosition;
}
)";

// Position as fractions of the viewport: x and y run from 0 to 1 from its lower left corner, and z
// is the depth from 0 (near) to 1 (far).
struct Window
{
    float x, y, z;
};

// Clip position of a point, or false when it lies behind the eye.
bool clipOf(const bramesh::Matrix4& mvp, const bramesh::Vector3& p, float clip[4])
{
    for (int r = 0; r < 4; ++r)
        clip[r] = mvp[r][0] * p.x + mvp[r][1] * p.y + mvp[r][2] * p.z + mvp[r][3];
    return clip[3] > 0.0f;
}

// Divides by w and maps -1..1 to 0..1: a clip x of 1 with w = 2 becomes 0.5 and then 0.75. The
// result is false behind the eye and outside the view, where a point exactly on a side edge also
// counts as outside.
bool project(const bramesh::Matrix4& mvp, const bramesh::Vector3& p, Window& out)
{
    float clip[4];
    if (!clipOf(mvp, p, clip))
        return false;
    out.x = clip[0] / clip[3] * 0.5f + 0.5f;
    out.y = clip[1] / clip[3] * 0.5f + 0.5f;
    out.z = clip[2] / clip[3] * 0.5f + 0.5f;
    return out.x > 0.0f && out.x < 1.0f && out.y > 0.0f && out.y < 1.0f && out.z >= 0.0f && out.z <= 1.0f;
}

// The record the overlay draws for a mesh: the current defect record with
// holes, else the current repaired-hole record (repaired = true).
std::shared_ptr<const MeshDefectData> overlayHoles(const std::shared_ptr<RenderMesh>& mesh, bool& repaired)
{
    repaired = false;
    if (!mesh)
        return nullptr;
    auto record = mesh->defectData();
    if (record && !record->holes.empty())
        return record;
    // Set before it is known whether such a record exists, so the flag means something only when
    // the returned pointer is not null.
    repaired = true;
    return mesh->repairedHoleData();
}

// Copies the address bit for bit into two floats. A numeric conversion would round, and two nearby
// addresses could then look the same in the signature.
void pushPointer(std::vector<float>& out, const void* p)
{
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(p);
    float f[2];
    std::memcpy(f, &bits, sizeof bits);
    out.push_back(f[0]);
    out.push_back(f[1]);
}

// Bit copy for the same reason: as a float, revision 16777217 would round to 16777216 and the
// change would go unnoticed.
void pushWord(std::vector<float>& out, std::uint64_t bits)
{
    float f[2];
    std::memcpy(f, &bits, sizeof bits);
    out.push_back(f[0]);
    out.push_back(f[1]);
}

} // namespace

struct DefectOverlay::Impl
{
    // The GPU copy of one record's outlines, filled over several frames. nextHole and nextSegment
    // mark where the next upload continues; total and uploaded count vertices, not segments.
    struct Lines
    {
        std::shared_ptr<const MeshDefectData> record;
        GLuint buffer = 0;
        std::uint64_t nextHole = 0;
        std::uint64_t nextSegment = 0;
        std::uint64_t total = 0;
        std::uint64_t uploaded = 0;
        bool used = false;
    };

    // The candidate is stored as an index, which changes meaning when the candidate list is
    // rebuilt. The generation tells a result for the present list from a late one for an earlier
    // list.
    struct QuerySlot
    {
        GLuint query = 0;
        std::uint64_t candidate = 0;
        Window anchor{0, 0, 0};
        std::uint64_t generation = 0;
        bool active = false;
    };

    // A hole that may get a label. Its anchors are sorted nearest first and tried one at a time;
    // done is set as soon as one of them proves visible.
    struct Candidate
    {
        struct Anchor
        {
            Window window;
            float corners[3][4];
        };
        std::shared_ptr<Model> model;
        std::int32_t holeIndex = 0;
        std::int32_t holeValue = 0;
        std::vector<Anchor> anchors;
        Window label{0, 0, 0};
        float radius = 0.0f;
        std::uint64_t nextAnchor = 0;
        bool done = false;
        bool repaired = false;
    };

    QOpenGLFunctions_3_3_Core* gl = nullptr;
    QOpenGLContext* context = nullptr;
    QOpenGLShaderProgram lineProgram;
    QOpenGLShaderProgram queryProgram;
    GLuint vertexArray = 0;
    GLuint queryBuffer = 0;
    // Set when the GL functions or the shaders cannot be had. clear() leaves it as it is, so the
    // setup is not tried again during the life of this object.
    bool failed = false;
    // The shared pointer in the key keeps the record alive, so its address cannot pass to a
    // different record while the entry exists.
    std::map<std::shared_ptr<const MeshDefectData>, Lines> lines;
    std::array<QuerySlot, kQuerySlots> querySlots;
    std::vector<Candidate> candidates;
    std::vector<HoleAnnotation> annotations;
    std::vector<float> signature;
    QElapsedTimer labelTimer;
    std::uint64_t generation = 0;
    bool labelsReady = false;
    bool pending = false;
    int viewport[4] = {0, 0, 1, 1};

    bool initialize();
    void upload(Lines& entry, std::int64_t& budget);
    void resetLabels();
    void poll();
    HoleAnnotation annotationOf(const Candidate& c, const Window& w, bool provisional) const;
    void clear();
};

// Does its work once, on first need. Without a current context it returns false but does not set
// failed, so a later frame can try again.
bool DefectOverlay::Impl::initialize()
{
    if (failed)
        return false;
    if (gl)
        return true;
    context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    gl = context->versionFunctions<QOpenGLFunctions_3_3_Core>();
    if (!gl || !gl->initializeOpenGLFunctions()) {
        gl = nullptr;
        failed = true;
        return false;
    }
    const bool built = lineProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, kLineVertex)
                       && lineProgram.addShaderFromSourceCode(QOpenGLShader::Geometry, kLineGeometry)
                       && lineProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment)
                       && lineProgram.link()
                       && queryProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, kQueryVertex)
                       && queryProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment)
                       && queryProgram.link();
    if (!built) {
        qWarning("Defect overlay shader compilation failed");
        gl = nullptr;
        failed = true;
        return false;
    }
    gl->glGenVertexArrays(1, &vertexArray);
    gl->glGenBuffers(1, &queryBuffer);
    for (QuerySlot& s : querySlots)
        gl->glGenQueries(1, &s.query);
    return true;
}

// Sends as many segments as the remaining byte budget allows and lowers the budget, which is
// shared by all models of the frame. Example: holes of 3 and 2 segments with 96 bytes left allow 4
// segments; the call stops at nextHole = 1, nextSegment = 1 with 8 of 10 vertices uploaded, and
// asks for another frame.
void DefectOverlay::Impl::upload(Lines& entry, std::int64_t& budget)
{
    const auto& holes = entry.record->holes;
    if (!entry.buffer) {
        entry.total = 0;
        for (const HoleDefect& h : holes)
            entry.total += h.edgeSegments.size() / 2 * 2;
        gl->glGenBuffers(1, &entry.buffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
        // Reserves the full size at once without data; later calls fill it piece by piece at the
        // offset given by uploaded.
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(entry.total * 12), nullptr, GL_STATIC_DRAW);
    }
    // A segment takes 24 bytes, two points of three 4-byte floats: a budget of 1000 gives 41
    // segments.
    const std::int64_t maxSegments = std::max<std::int64_t>(budget / 24, 0);
    std::vector<float> data;
    std::int64_t collected = 0;
    while (collected < maxSegments && entry.nextHole < holes.size()) {
        const auto& seg = holes[entry.nextHole].edgeSegments;
        const std::uint64_t segments = seg.size() / 2;
        // Moves on when a hole is used up, and also steps over holes without segments. It costs no
        // budget, as collected stays unchanged.
        if (entry.nextSegment >= segments) {
            ++entry.nextHole;
            entry.nextSegment = 0;
            continue;
        }
        const bramesh::Vector3& a = seg[2 * entry.nextSegment];
        const bramesh::Vector3& b = seg[2 * entry.nextSegment + 1];
        data.insert(data.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        ++entry.nextSegment;
        ++collected;
    }
    if (!data.empty()) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
        gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(entry.uploaded * 12), GLsizeiptr(data.size() * 4), data.data());
        entry.uploaded += std::uint64_t(collected) * 2;
        budget -= std::int64_t(data.size() * 4);
    }
    if (entry.uploaded < entry.total)
        pending = true;
}

// Starts the rest period again and drops the old labels at once. Queries still running are not
// cancelled; the new generation makes poll() ignore their results.
void DefectOverlay::Impl::resetLabels()
{
    ++generation;
    labelTimer.restart();
    labelsReady = false;
    annotations.clear();
    candidates.clear();
    pending = true;
}

// Converts fractions to pixels of the viewport: (0.75, 0.5) in a viewport of 800 by 600 at the
// origin gives (600, 300). y keeps the GL direction, upwards from the bottom.
HoleAnnotation DefectOverlay::Impl::annotationOf(const Candidate& c, const Window& w, bool provisional) const
{
    HoleAnnotation a;
    a.model = c.model;
    a.holeIndex = c.holeIndex;
    a.holeValue = c.holeValue;
    a.repaired = c.repaired;
    a.position[0] = w.x * float(viewport[2]) + float(viewport[0]);
    a.position[1] = w.y * float(viewport[3]) + float(viewport[1]);
    a.radius = c.radius;
    a.provisional = provisional;
    return a;
}

void DefectOverlay::Impl::poll()
{
    for (QuerySlot& s : querySlots) {
        if (!s.active)
            continue;
        GLuint available = 0;
        // Availability is asked first because reading the result of an unfinished query would
        // stall until the GPU is done. An unfinished slot stays active for a later frame.
        gl->glGetQueryObjectuiv(s.query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            pending = true;
            continue;
        }
        GLuint passed = 0;
        gl->glGetQueryObjectuiv(s.query, GL_QUERY_RESULT, &passed);
        s.active = false;
        // The slot is free again in any case. If no sample passed, the candidate is left open, and
        // render() tries its next anchor.
        if (s.generation != generation || s.candidate >= candidates.size() || !passed)
            continue;
        Candidate& c = candidates[s.candidate];
        if (c.done)
            continue;
        c.done = true;
        // Relies on annotations and candidates having the same length and order, which render()
        // sets up when it fills both.
        annotations[s.candidate] = annotationOf(c, s.anchor, false);
    }
}

// GL names are deleted only while their own context is current, since in another one the same
// numbers may denote other objects. The bookkeeping is reset either way, and with gl null the next
// initialize() builds everything anew.
void DefectOverlay::Impl::clear()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (gl && current && current == context) {
        for (QuerySlot& s : querySlots)
            if (s.query)
                gl->glDeleteQueries(1, &s.query);
        for (auto& [record, entry] : lines)
            if (entry.buffer)
                gl->glDeleteBuffers(1, &entry.buffer);
        if (vertexArray)
            gl->glDeleteVertexArrays(1, &vertexArray);
        if (queryBuffer)
            gl->glDeleteBuffers(1, &queryBuffer);
    }
    lines.clear();
    annotations.clear();
    candidates.clear();
    signature.clear();
    labelsReady = false;
    pending = false;
    vertexArray = 0;
    queryBuffer = 0;
    querySlots = {};
    gl = nullptr;
    // The programs outlive this call; left in place, the old shaders would be joined by a second
    // set at the next initialize().
    lineProgram.removeAllShaders();
    queryProgram.removeAllShaders();
}

DefectOverlay::DefectOverlay() : m_impl(std::make_unique<Impl>()) {}

// The GL objects are deleted only if their context is current at this moment.
DefectOverlay::~DefectOverlay()
{
    clear();
}

void DefectOverlay::clear()
{
    m_impl->clear();
}

// The reference stays valid for the life of the overlay, but render() and clear() change the
// contents.
const std::vector<HoleAnnotation>& DefectOverlay::annotations() const
{
    return m_impl->annotations;
}

bool DefectOverlay::pending() const
{
    return m_impl->pending;
}

// Expects the models' depth in the current depth buffer, because both outlines and queries are
// tested against it. pending starts at false, and the steps that leave work over raise it again.
void DefectOverlay::render(Scene& scene, const ModelPtrs& models)
{
    Impl& d = *m_impl;
    d.pending = false;
    if (scene.renderMode() != RenderMode::RepairView) {
        if (d.gl)
            d.clear();
        return;
    }
    double mvGL[16], projGL[16];
    scene.getModelViewMat(mvGL, projGL);
    scene.getViewport(d.viewport);
    bramesh::Matrix4 modelView, projection;
    PublicFunc::fromGLMatrix(mvGL, modelView);
    PublicFunc::fromGLMatrix(projGL, projection);

    // Collects what can move or change a label: both matrices, the viewport and, per model, its
    // transform, visibility, mesh, defect revision and record.
    std::vector<float> signature;
    signature.reserve(36 + models.size() * 24);
    for (double v : mvGL)
        signature.push_back(float(v));
    for (double v : projGL)
        signature.push_back(float(v));
    for (int v : d.viewport)
        signature.push_back(float(v));
    bool anyHoles = false;
    for (const auto& model : models) {
        const bramesh::Matrix4 m = model->realTransformedMatrix();
        signature.insert(signature.end(), m.data(), m.data() + 16);
        signature.push_back(model->isVisible() ? 1.0f : 0.0f);
        pushPointer(signature, model.get());
        auto mesh = std::dynamic_pointer_cast<MeshModel>(model) ? std::static_pointer_cast<MeshModel>(model)->getModelMesh()
                                                              : nullptr;
        pushPointer(signature, mesh.get());
        pushWord(signature, mesh ? mesh->defectRevision() : 0);
        bool repaired = false;
        auto record = overlayHoles(mesh, repaired);
        pushPointer(signature, record.get());
        if (model->isVisible() && record && !record->holes.empty())
            anyHoles = true;
    }
    // The sizes are compared first, so memcmp stays within both arrays. The comparison is by
    // bytes, so the slightest camera movement counts as a change and labels wait until the view is
    // still.
    const bool same = signature.size() == d.signature.size()
                      && std::memcmp(signature.data(), d.signature.data(), signature.size() * sizeof(float)) == 0;
    if (!same) {
        d.signature = std::move(signature);
        d.resetLabels();
    }
    if (!anyHoles) {
        if (d.gl)
            d.clear();
        d.annotations.clear();
        // resetLabels() may just have raised this flag; with no hole to show, no further frame is
        // wanted.
        d.pending = false;
        return;
    }
    if (!d.initialize())
        return;
    QOpenGLFunctions_3_3_Core* gl = d.gl;

    // The state this pass changes, restored at the end.
    GLint program = 0, vao = 0, arrayBuffer = 0, depthFunc = 0, polygonMode[2] = {0, 0};
    GLfloat offsetFactor = 0, offsetUnits = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, eqRgb = 0, eqAlpha = 0;
    GLboolean colourMask[4], depthMask = GL_TRUE;
    gl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gl->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    gl->glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    gl->glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    gl->glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offsetFactor);
    gl->glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offsetUnits);
    gl->glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    gl->glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    gl->glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    gl->glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    gl->glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
    gl->glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
    gl->glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    gl->glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLenum caps[6] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                            GL_POLYGON_OFFSET_FILL};
    GLboolean capsOn[6];
    for (int i = 0; i < 6; ++i)
        capsOn[i] = gl->glIsEnabled(caps[i]);

    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthMask(GL_FALSE);
    gl->glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.6 drawn over 1.0 gives
    // 0.6 + 0.4 * 1.0 = 1.0, whereas the colour factors would give 0.36 + 0.4 = 0.76.
    gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl->glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // The strips and query triangles can face either way, so culling would drop some of them.
    gl->glDisable(GL_CULL_FACE);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glBindVertexArray(d.vertexArray);

    for (auto& [record, entry] : d.lines)
        entry.used = false;
    // True once per rest period: labelsReady is set below and falls back only when the signature
    // changes or everything is cleared.
    const bool wantLabels = !d.labelsReady && d.labelTimer.isValid() && d.labelTimer.elapsed() >= kLabelDelayMs;
    std::int64_t budget = kUploadBudget;
    std::vector<Impl::Candidate> found;
    const float width = float(d.viewport[2]), height = float(d.viewport[3]);
    const QColor holeColour("#ffbd3e");

    for (const auto& model : models) {
        auto meshModel = std::dynamic_pointer_cast<MeshModel>(model);
        if (!meshModel || !model->isVisible())
            continue;
        bool repaired = false;
        auto record = overlayHoles(meshModel->getModelMesh(), repaired);
        if (!record || record->holes.empty())
            continue;
        // Models whose meshes share a record share one buffer; a second upload() in the same frame
        // just continues where the first stopped.
        Impl::Lines& entry = d.lines[record];
        entry.record = record;
        entry.used = true;
        d.upload(entry, budget);

        const bramesh::Matrix4 mvp = projection * modelView * model->realTransformedMatrix();
        d.lineProgram.bind();
        d.lineProgram.setUniformValue("MVP", QMatrix4x4(mvp.data()));
        d.lineProgram.setUniformValue("DefectOpacity", 0.6f);
        d.lineProgram.setUniformValue("DefectColor", QVector3D(float(holeColour.redF()), float(holeColour.greenF()),
                                                                float(holeColour.blueF())));
        d.lineProgram.setUniformValue("Viewport", QVector2D(width, height));
        gl->glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        gl->glEnableVertexAttribArray(0);
        // Draws what has arrived so far, so a large outline grows over several frames.
        gl->glDrawArrays(GL_LINES, 0, GLsizei(entry.uploaded));
        gl->glDisableVertexAttribArray(0);

        if (!wantLabels)
            continue;
        const auto& holes = record->holes;
        std::vector<std::uint32_t> order;
        // A stored order is taken whole; the limit kHolesPerModel applies only to the fallback of
        // the first holes in sequence.
        if (!record->holeOrder.empty()) {
            order = record->holeOrder;
        } else {
            for (std::uint32_t i = 0; i < holes.size() && i < kHolesPerModel; ++i)
                order.push_back(i);
        }
        for (std::uint32_t index : order) {
            if (index >= holes.size())
                continue;
            const HoleDefect& hole = holes[index];
            if (!(hole.value == 0 || hole.flag))
                continue;
            Window centre{0, 0, 0};
            const bool centreVisible = project(mvp, hole.center, centre);
            Impl::Candidate c;
            std::vector<Window> visiblePoints;
            for (std::size_t k = 0; k < hole.anchorPoints.size(); ++k) {
                Window w{0, 0, 0};
                if (!project(mvp, hole.anchorPoints[k], w))
                    continue;
                visiblePoints.push_back(w);
                // Points and faces are matched by index. A point without a face still counts for
                // label position and radius but cannot be tested for visibility.
                if (k >= hole.anchorFaces.size())
                    continue;
                Impl::Candidate::Anchor anchor{w, {}};
                bool front = true;
                for (int j = 0; j < 3; ++j)
                    front = clipOf(mvp, hole.anchorFaces[k][j], anchor.corners[j]) && front;
                if (!front)
                    continue;
                float px[3][2];
                for (int j = 0; j < 3; ++j) {
                    px[j][0] = anchor.corners[j][0] / anchor.corners[j][3] * width * 0.5f;
                    px[j][1] = anchor.corners[j][1] / anchor.corners[j][3] * height * 0.5f;
                }
                // Triangle area in pixels: corners (0,0), (4,0) and (0,2) give 0.5 * 8 = 4. Faces
                // under one pixel are left out, as they may cover no sample and would then count
                // as hidden.
                const float area = 0.5f * std::fabs((px[1][0] - px[0][0]) * (px[2][1] - px[0][1])
                                                    - (px[2][0] - px[0][0]) * (px[1][1] - px[0][1]));
                if (std::isfinite(area) && area >= 1.0f)
                    c.anchors.push_back(anchor);
            }
            if (!centreVisible && visiblePoints.empty())
                continue;
            // The centre is preferred even if it is covered by something; the first visible anchor
            // point stands in when the centre is off screen. The radius below is measured from
            // this choice.
            c.label = centreVisible ? centre : visiblePoints.front();
            // Nearest first, since the closest face is the likeliest to be seen and each further
            // try costs another query.
            std::stable_sort(c.anchors.begin(), c.anchors.end(),
                             [](const auto& a, const auto& b) { return a.window.z < b.window.z; });
            // Offsets are scaled to pixels before measuring: 0.05 of a viewport 800 wide counts as
            // 40.
            for (const Window& w : visiblePoints)
                c.radius = std::max(c.radius, std::hypot((w.x - c.label.x) * width, (w.y - c.label.y) * height));
            c.model = model;
            c.holeIndex = std::int32_t(index);
            c.holeValue = hole.flag ? 0 : hole.value;
            c.repaired = repaired;
            found.push_back(std::move(c));
        }
    }
    // Removes the buffers of records that no visible model used in this frame. erase() returns the
    // next entry, so the iterator advances in just one of the two branches.
    for (auto it = d.lines.begin(); it != d.lines.end();) {
        if (!it->second.used) {
            if (it->second.buffer)
                gl->glDeleteBuffers(1, &it->second.buffer);
            it = d.lines.erase(it);
        } else {
            ++it;
        }
    }
    if (wantLabels) {
        // The largest holes on screen win when there are more than kCandidates. Their labels
        // appear at once as provisional, before any query has answered.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.radius > b.radius; });
        if (found.size() > kCandidates)
            found.resize(kCandidates);
        d.candidates = std::move(found);
        d.labelsReady = true;
        d.annotations.resize(d.candidates.size());
        for (std::size_t i = 0; i < d.candidates.size(); ++i)
            d.annotations[i] = d.annotationOf(d.candidates[i], d.candidates[i].label, true);
    }
    // Runs before new queries are issued, so slots that finish now can be used again in this
    // frame.
    d.poll();

    if (d.labelsReady) {
        d.queryProgram.bind();
        d.queryProgram.setUniformValue("DefectOpacity", 1.0f);
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        std::vector<float> triangles;
        std::vector<int> issued;
        std::size_t slot = 0;
        // Only moves forward; a slot taken in the loop below is marked active, so the next call
        // passes over it.
        auto nextFree = [&]() {
            while (slot < d.querySlots.size() && d.querySlots[slot].active)
                ++slot;
            return slot < d.querySlots.size();
        };
        for (std::size_t i = 0; i < d.candidates.size(); ++i) {
            Impl::Candidate& c = d.candidates[i];
            // A candidate whose anchors have all been tried without success gets no more queries
            // and keeps its provisional annotation.
            if (c.done || c.nextAnchor >= c.anchors.size())
                continue;
            // One query at a time per candidate: the next anchor is tried only after the previous
            // answer has come in.
            const bool inFlight = std::any_of(d.querySlots.begin(), d.querySlots.end(), [&](const Impl::QuerySlot& s) {
                return s.active && s.generation == d.generation && s.candidate == i;
            });
            if (inFlight) {
                d.pending = true;
                continue;
            }
            if (!nextFree()) {
                d.pending = true;
                break;
            }
            const auto& anchor = c.anchors[c.nextAnchor++];
            Impl::QuerySlot& s = d.querySlots[slot];
            s.candidate = i;
            s.anchor = anchor.window;
            s.generation = d.generation;
            s.active = true;
            for (const auto& corner : anchor.corners)
                triangles.insert(triangles.end(), corner, corner + 4);
            issued.push_back(int(slot));
            d.pending = true;
        }
        if (!triangles.empty()) {
            gl->glBindBuffer(GL_ARRAY_BUFFER, d.queryBuffer);
            gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles.size() * 4), triangles.data(), GL_STREAM_DRAW);
            gl->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
            gl->glEnableVertexAttribArray(0);
            gl->glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls the test triangles slightly towards the viewer. They lie on the mesh surface
            // itself, and rounding could otherwise make them fail against their own depth.
            gl->glPolygonOffset(0.0f, -2.0f);
            for (std::size_t k = 0; k < issued.size(); ++k) {
                gl->glBeginQuery(GL_ANY_SAMPLES_PASSED, d.querySlots[std::size_t(issued[k])].query);
                // Each issued slot added three corners in the same order, so query k owns vertices
                // 3k to 3k + 2.
                gl->glDrawArrays(GL_TRIANGLES, GLint(3 * k), 3);
                gl->glEndQuery(GL_ANY_SAMPLES_PASSED);
            }
            gl->glDisableVertexAttribArray(0);
        }
    } else {
        // The labels are not due yet; without this flag no frame might follow once the delay has
        // run out.
        d.pending = true;
    }

    gl->glUseProgram(GLuint(program));
    gl->glBindVertexArray(GLuint(vao));
    // The array buffer binding is not part of the vertex array object, so it needs restoring
    // separately.
    gl->glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    gl->glDepthFunc(GLenum(depthFunc));
    gl->glDepthMask(depthMask);
    gl->glPolygonOffset(offsetFactor, offsetUnits);
    gl->glBlendEquationSeparate(GLenum(eqRgb), GLenum(eqAlpha));
    gl->glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
    gl->glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GLenum(polygonMode[0]));
    for (int i = 0; i < 6; ++i)
        capsOn[i] ? gl->glEnable(caps[i]) : gl->glDisable(caps[i]);
}

} // namespace graph
