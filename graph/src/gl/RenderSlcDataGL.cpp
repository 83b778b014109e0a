/*
 * Turns sliced layers into vertex buffers and draws them as solid slabs, points or outlines.
 * render builds the lists on first use through updateDisplayMode, while renderForImage keeps a
 * second, solid set for modes whose own lists are not solid. The generators walk a thinned
 * selection of layers, collect vertices in a ListWriter and close a list between layers once it is
 * large enough. Buffers belong to one share group, so noteGroup discards both sets when the group
 * changes. GL errors come back as return codes, except running out of memory, which throws.
 */
#include "graph/RenderSlcData.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include <GL/glu.h>

#include "GLAccess.h"
#include "bramesh/SlcParser.h"
#include "graph/GLWrapper.h"
#include "graph/Scene.h"
#include "graph/Singleton.h"

// The slabs, points and outlines were display lists of fixed-function
// calls; here each list is a vertex buffer (position and normal per vertex)
// cut where the lists were cut, drawn with whatever program the caller
// bound. The GLU tessellator's primitives are turned into triangles.

namespace graph {

namespace {

// Compared between layers with the sum from layerSlots, not with real vertex counts. A list
// therefore ends after the layer that crosses the limit and can exceed it.
constexpr std::size_t kListSlots = 25000;

// Travels through the tessellator as its user data. The stored pointers refer to the scratch array
// in renderSurface and are used up in tessEnd, before that array is cleared.
struct Builder
{
    GLenum primitive = GL_TRIANGLES;
    std::vector<const GLdouble*> primitiveVertices;
    float normal[3] = {0, 0, 1};
    std::vector<float>* out = nullptr;

    void put(const GLdouble* v)
    {
        out->insert(out->end(), {float(v[0]), float(v[1]), float(v[2]), normal[0], normal[1], normal[2]});
    }
};

void GLAPIENTRY tessBegin(GLenum type, void* data)
{
    auto* b = static_cast<Builder*>(data);
    b->primitive = type;
    b->primitiveVertices.clear();
}

void GLAPIENTRY tessVertex(void* vertex, void* data)
{
    static_cast<Builder*>(data)->primitiveVertices.push_back(static_cast<const GLdouble*>(vertex));
}

void GLAPIENTRY tessEnd(void* data)
{
    auto* b = static_cast<Builder*>(data);
    const auto& v = b->primitiveVertices;
    const std::size_t n = v.size();
    if (b->primitive == GL_TRIANGLES) {
        for (std::size_t i = 0; i + 2 < n; i += 3) {
            b->put(v[i]);
            b->put(v[i + 1]);
            b->put(v[i + 2]);
        }
    } else if (b->primitive == GL_TRIANGLE_FAN) {
        // A fan of n vertices gives n - 2 triangles around the first one.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            b->put(v[0]);
            b->put(v[i]);
            b->put(v[i + 1]);
        }
    } else if (b->primitive == GL_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Strip triangles alternate in direction; swapping the first two vertices of the odd
            // ones gives them all the same winding.
            const bool odd = i % 2 == 1;
            b->put(v[odd ? i + 1 : i]);
            b->put(v[odd ? i : i + 1]);
            b->put(v[i + 2]);
        }
    }
    b->primitiveVertices.clear();
}

// Counts 3 * (points - 1) for a contour, so five points count as 12. The test for empty keeps the
// unsigned subtraction from wrapping.
std::size_t layerSlots(const bramesh::SlcLayer& layer)
{
    std::size_t total = 0;
    for (const auto& contour : layer)
        if (!contour.empty())
            total += 3 * contour.size() - 3;
    return total;
}

float slcPrecision()
{
    return Singleton<Scene>::getInstance()->slcPrecision();
}

// One list being filled: ended into a buffer when it is full or done.
class ListWriter
{
public:
    ListWriter(std::vector<SlcDrawList>& lists, GLenum mode) : m_lists(lists), m_mode(mode) {}

    std::vector<float>& data() { return m_data; }

    // Uploads what was collected as one list; returns the GL error.
    GLenum end()
    {
        QOpenGLFunctions_3_3_Core* gl = glf();
        // Clears an older error so that the checks below report this upload only.
        gl->glGetError();
        GLuint name = 0;
        graph::glGenBuffers(1, &name);
        GLenum error = gl->glGetError();
        if (error != GL_NO_ERROR)
            return error;
        graph::glBindBuffer(GL_ARRAY_BUFFER, name);
        graph::glBufferData(GL_ARRAY_BUFFER, std::ptrdiff_t(m_data.size() * sizeof(float)), m_data.data(),
                            GL_STATIC_DRAW);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Recorded before the final error check, so that on failure procError finds the buffer in
        // the list and can release it. With no vertices an empty list is still stored, which keeps
        // render from rebuilding on each call.
        m_lists.push_back({name, GLsizei(m_data.size() / 6), m_mode});
        m_data.clear();
        return gl->glGetError();
    }

private:
    std::vector<SlcDrawList>& m_lists;
    GLenum m_mode;
    std::vector<float> m_data;
};

} // namespace

void RenderSlcData::createTessellator()
{
    m_tessellator = gluNewTess();
    if (!m_tessellator)
        throw std::runtime_error("gluNewTess");
    // The DATA variants of the callbacks receive the pointer given to gluTessBeginPolygon, which
    // is the Builder of the current surface.
    gluTessCallback(m_tessellator, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&tessBegin));
    gluTessCallback(m_tessellator, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&tessVertex));
    gluTessCallback(m_tessellator, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&tessEnd));
}

RenderSlcData::~RenderSlcData()
{
    deleteLists(m_displayLists);
    if (m_tessellator)
        gluDeleteTess(m_tessellator);
    std::printf("Destory RenderSlcData\n");
}

// Passes the names on together with the recorded group, so it has to run before m_glGroup is
// changed.
void RenderSlcData::deleteLists(std::vector<SlcDrawList>& lists)
{
    std::vector<unsigned int> names;
    for (const SlcDrawList& l : lists)
        names.push_back(l.buffer);
    lists.clear();
    if (!names.empty())
        retireBuffers(m_glGroup.get(), std::move(names));
}

void RenderSlcData::drawLists(const std::vector<SlcDrawList>& lists) const
{
    QOpenGLFunctions_3_3_Core* gl = glf();
    if (!gl)
        return;
    for (const SlcDrawList& l : lists) {
        graph::glBindBuffer(GL_ARRAY_BUFFER, l.buffer);
        // Vertices are six floats, 24 bytes: the position at offset 0 and the normal at byte 12.
        graph::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        graph::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
        graph::glEnableVertexAttribArray(0);
        graph::glEnableVertexAttribArray(1);
        gl->glDrawArrays(l.mode, 0, l.count);
        graph::glDisableVertexAttribArray(0);
        graph::glDisableVertexAttribArray(1);
        graph::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void RenderSlcData::render()
{
    if (m_displayLists.empty())
        updateDisplayMode(m_displayMode);
    drawLists(m_displayLists);
}

void RenderSlcData::renderForImage()
{
    // In Faces mode the display lists already hold the solid triangles, so no second set is built.
    if (m_displayMode == DisplayMode::Faces || int(m_displayMode) == 5) {
        render();
        return;
    }
    if (m_imageLists.empty())
        generateShaderList(m_imageLists, slcPrecision());
    drawLists(m_imageLists);
}

void RenderSlcData::clearImageCache()
{
    deleteLists(m_imageLists);
}

// Without GL functions the stored mode and lists stay untouched. Otherwise the old lists are
// dropped first, and the result is 0 or the GL error.
std::uint32_t RenderSlcData::updateDisplayMode(DisplayMode mode)
{
    if (!glf())
        return GL_INVALID_OPERATION;
    m_displayMode = mode;
    glf()->glGetError();
    deleteLists(m_displayLists);
    const float precision = slcPrecision();
    if (mode == DisplayMode::Points)
        return generatePointList(m_displayLists, precision);
    if (mode == DisplayMode::Edges || mode == DisplayMode::GradualEdges)
        return generateWireframeList(m_displayLists, precision);
    return generateShaderList(m_displayLists, precision);
}

std::uint32_t RenderSlcData::layerStep(float precision) const
{
    const std::size_t n = m_data->layers.size();
    const double ratio = m_data->thickness > 0.0f ? double(precision) / double(m_data->thickness) : 0.0;
    // The range is tested before the cast, because converting a double that does not fit an
    // integer is undefined. Precision 0.1 with thickness 0.04 gives 2.5 and so a step of 2; a zero
    // thickness or a ratio of n or more ends up as 1.
    std::size_t step = ratio > 0.0 && ratio < double(n) ? std::size_t(ratio) : 0;
    if (step == 0 || step >= n)
        step = 1;
    return std::uint32_t(step);
}

std::vector<int> RenderSlcData::drawnLayers(float precision) const
{
    std::vector<int> layers;
    const int n = int(m_data->layers.size());
    if (n == 0)
        return layers;
    const int step = int(layerStep(precision));
    // Stops short of the last layer, which is then added exactly once. Nine layers with step 3
    // give 0, 3, 6 and 8.
    for (int g = 0; g < n - 1; g += step)
        layers.push_back(g);
    layers.push_back(n - 1);
    return layers;
}

// Discards the partly built lists in either case. Out of memory also marks the data as
// unrenderable before throwing, while other codes are returned.
std::uint32_t RenderSlcData::procError(int code, std::vector<SlcDrawList>& lists)
{
    std::printf("OpenGL Error, ErrorCode = %d, ErrorString = %s\n", code, glErrorText(GLenum(code)));
    deleteLists(lists);
    if (code == GL_OUT_OF_MEMORY) {
        m_unrenderable = true;
        throw std::bad_alloc();
    }
    return std::uint32_t(code);
}

void RenderSlcData::noteGroup()
{
    QObject* group = currentShareGroup();
    if (m_glGroup.get() == group)
        return;
    // Both sets must go while m_glGroup still names the group that owns their buffers.
    deleteLists(m_displayLists);
    deleteLists(m_imageLists);
    m_glGroup = GLShareGroup(group);
}

std::uint32_t RenderSlcData::generateShaderList(std::vector<SlcDrawList>& lists, float precision)
{
    noteGroup();
    ListWriter writer(lists, GL_TRIANGLES);
    const auto& layers = m_data->layers;
    const float t = m_data->thickness;
    const std::vector<int> drawn = drawnLayers(precision);
    const int n = int(layers.size());
    const float slab = float(layerStep(precision)) * t;
    float z = m_data->minZ;
    std::size_t count = 0;
    std::vector<double> scratch;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const int g = drawn[k];
        if (count > kListSlots) {
            if (const GLenum error = writer.end())
                return procError(int(error), lists);
            count = 0;
        }
        const auto& contours = layers[std::size_t(g)];
        if (g == 0)
            renderSurface(contours, scratch, z, false, writer.data());
        // Slab heights add up to the full model. With nine layers, step 3 and thickness 0.1,
        // layers 0 and 3 get 0.3, layer 6 is cut to 0.2 so that it ends where layer 8 begins, and
        // layer 8 gets 0.1: 0.9 in total.
        float h = slab;
        if (g == n - 1)
            h = t;
        else if (k + 1 < drawn.size() && drawn[k + 1] == n - 1 && g + int(layerStep(precision)) > n - 1)
            h = float(n - 1 - g) * t;
        renderSurface(contours, scratch, z + h, true, writer.data());
        renderSide(contours, h, z, writer.data());
        z += h;
        count += layerSlots(contours);
    }
    if (const GLenum error = writer.end())
        return procError(int(error), lists);
    return 0;
}

void RenderSlcData::renderSurface(const bramesh::SlcLayer& contours, std::vector<double>& scratch, float z, bool top,
                                  std::vector<float>& out)
{
    Builder builder;
    builder.normal[2] = top ? 1.0f : -1.0f;
    builder.out = &out;
    scratch.clear();
    // The tessellator keeps pointers into scratch until the polygon ends, so the array must not
    // reallocate while it is filled. A contour of five points adds 12 doubles, and 39 are
    // reserved.
    scratch.reserve(3 * layerSlots(contours) + 3);
    gluTessBeginPolygon(m_tessellator, &builder);
    for (const auto& contour : contours) {
        if (contour.size() < 2)
            continue;
        gluTessBeginContour(m_tessellator);
        // Starts at 1 because the last point repeats the first, which would otherwise be given
        // twice.
        for (std::size_t i = 1; i < contour.size(); ++i) {
            scratch.push_back(contour[i].x);
            scratch.push_back(contour[i].y);
            scratch.push_back(z);
            GLdouble* v = &scratch[scratch.size() - 3];
            gluTessVertex(m_tessellator, v, v);
        }
        gluTessEndContour(m_tessellator);
    }
    gluTessEndPolygon(m_tessellator);
    scratch.clear();
}

void RenderSlcData::renderSide(const bramesh::SlcLayer& contours, float height, float base, std::vector<float>& out)
{
    for (const auto& contour : contours) {
        const std::size_t m = contour.size();
        if (m < 2)
            continue;
        // The strip of the walls, closed with the first point again.
        std::vector<float> strip;
        auto add = [&](const bramesh::Vector2& p, const bramesh::Vector2& q) {
            // The normal is the edge from q to p turned to its right, outwards on a
            // counter-clockwise contour. It keeps the edge's length: from (0,0) to (2,0) it is
            // (0,-2).
            const float nx = p.y - q.y, ny = -(p.x - q.x);
            strip.insert(strip.end(), {p.x, p.y, base, nx, ny, 0.0f, p.x, p.y, base + height, nx, ny, 0.0f});
        };
        for (std::size_t i = 0; i < m; ++i)
            add(contour[i], contour[i == 0 ? m - 1 : i - 1]);
        add(contour[0], contour[m - 1]);
        const std::size_t vertices = strip.size() / 6;
        // Two vertices per point and the repeated first point make 2m + 2 vertices, hence 2m
        // triangles, with odd ones swapped as in tessEnd.
        for (std::size_t i = 0; i + 2 < vertices; ++i) {
            const bool odd = i % 2 == 1;
            const std::size_t a = odd ? i + 1 : i, b = odd ? i : i + 1, c = i + 2;
            for (std::size_t v : {a, b, c})
                out.insert(out.end(), strip.begin() + std::ptrdiff_t(6 * v), strip.begin() + std::ptrdiff_t(6 * v + 6));
        }
    }
}

std::uint32_t RenderSlcData::generatePointList(std::vector<SlcDrawList>& lists, float precision)
{
    return generateLineOrPointList(lists, precision, false);
}

std::uint32_t RenderSlcData::generateWireframeList(std::vector<SlcDrawList>& lists, float precision)
{
    return generateLineOrPointList(lists, precision, true);
}

// Layers are placed by index at their lower edge, so skipped layers leave gaps. The constant
// upward normal keeps the vertex layout that drawLists expects.
std::uint32_t RenderSlcData::generateLineOrPointList(std::vector<SlcDrawList>& lists, float precision, bool loops)
{
    noteGroup();
    ListWriter writer(lists, loops ? GL_LINES : GL_POINTS);
    const auto& layers = m_data->layers;
    std::size_t count = 0;
    for (int g : drawnLayers(precision)) {
        if (count > kListSlots) {
            if (const GLenum error = writer.end())
                return procError(int(error), lists);
            count = 0;
        }
        const float z = m_data->minZ + float(g) * m_data->thickness;
        auto& out = writer.data();
        for (const auto& contour : layers[std::size_t(g)]) {
            if (contour.size() < 2)
                continue;
            const std::size_t m = contour.size() - 1; // the last point repeats the first
            for (std::size_t i = 0; i < m; ++i) {
                const auto& p = contour[i];
                out.insert(out.end(), {p.x, p.y, z, 0.0f, 0.0f, 1.0f});
                if (loops) {
                    const auto& q = contour[(i + 1) % m];
                    out.insert(out.end(), {q.x, q.y, z, 0.0f, 0.0f, 1.0f});
                }
            }
        }
        count += layerSlots(layers[std::size_t(g)]);
    }
    if (const GLenum error = writer.end())
        return procError(int(error), lists);
    return 0;
}

} // namespace graph
