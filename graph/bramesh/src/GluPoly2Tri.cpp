/*
 * Triangulates polygons with the GLU tessellator and returns vertex indices. Each getIndex
 * overload chooses where vertices created at crossings are stored, then run feeds the contours to
 * GLU, whose callbacks write into the thread's shared state. Separate triangles go straight to the
 * caller's list, while fans and strips are collected as counted runs that convertIndex expands
 * once GLU has finished. The result is true when an error occurred, not when the call succeeded.
 */
#include "bramesh/GluPoly2Tri.h"

#include <GL/glu.h>

#include <cstdint>
#include <stdexcept>

namespace bramesh {

namespace {

// Stands for being outside a begin/end pair; onVertex reports an error if a vertex arrives in this
// state.
constexpr GLenum kNoPrimitive = 7;

// The running triangulation of this thread. GLU calls back through plain
// functions, so the state cannot live in the instance; per thread it lets
// callers triangulate in parallel.
struct TessState
{
    GLenum type = kNoPrimitive;
    // Position of the current run's count in fanIdx or stripIdx. An index stays valid when
    // push_back reallocates the vector, which a pointer would not.
    std::size_t cntIdx = 0;
    // Number of input vertices; created vertices are numbered from here on.
    int vexCnt = 0;
    // Borrowed from the caller for the length of one run, as are newVex and newVexInfo.
    std::vector<int>* trisIdx = nullptr;
    // Runs stored back to back, each as its count followed by its indices: fans 5 6 7 and 1 2 3 4
    // are held as 3 5 6 7 4 1 2 3 4.
    std::vector<int> fanIdx;
    std::vector<int> stripIdx;
    std::vector<double>* newVex = nullptr;
    std::vector<p2t_vex_info_t>* newVexInfo = nullptr;
    bool isError = false;
};

// Shared by all instances on a thread, so one run must finish before another starts there.
thread_local TessState s_state;

// GLU is C: nothing may unwind through it. An allocation failure in a
// callback marks the call failed instead.
template <typename F>
void guarded(F f)
{
    try {
        f();
    } catch (...) {
        s_state.isError = true;
    }
}

void GLAPIENTRY onBegin(GLenum type)
{
    guarded([type] {
        TessState& s = s_state;
        s.type = type;
        if (type == GL_TRIANGLE_FAN || type == GL_TRIANGLE_STRIP) {
            std::vector<int>& runs = type == GL_TRIANGLE_FAN ? s.fanIdx : s.stripIdx;
            s.cntIdx = runs.size();
            // Placeholder for the count, which onVertex raises with each index it appends.
            runs.push_back(0);
        } else if (type == GL_TRIANGLES) {
            s.cntIdx = 0;
        } else {
            s.isError = true;
        }
    });
}

void GLAPIENTRY onVertex(void* data)
{
    guarded([data] {
        TessState& s = s_state;
        // The pointer is only an integer in disguise, put there by run or onCombine, and must not
        // be dereferenced.
        const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
        if (s.type == GL_TRIANGLES) {
            s.trisIdx->push_back(index);
        } else if (s.type == GL_TRIANGLE_FAN || s.type == GL_TRIANGLE_STRIP) {
            std::vector<int>& runs = s.type == GL_TRIANGLE_FAN ? s.fanIdx : s.stripIdx;
            runs.push_back(index);
            ++runs[s.cntIdx];
        } else {
            s.isError = true;
        }
    });
}

void GLAPIENTRY onEnd()
{
    s_state.type = kNoPrimitive;
}

void GLAPIENTRY onError(GLenum)
{
    s_state.isError = true;
}

void GLAPIENTRY onCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** outData)
{
    *outData = nullptr;
    guarded([&] {
        TessState& s = s_state;
        std::intptr_t created = 0;
        if (s.newVex) {
            // Taken before the insertion, so it is the new vertex's own position. With 4 input
            // vertices and an empty list, the first created vertex gets index 4 and the next 5.
            created = static_cast<std::intptr_t>(s.newVex->size() / 3);
            s.newVex->insert(s.newVex->end(), {coords[0], coords[1], coords[2]});
        } else if (s.newVexInfo) {
            created = static_cast<std::intptr_t>(s.newVexInfo->size());
            p2t_vex_info_t info;
            for (int k = 0; k < 3; ++k)
                info.vex[k] = coords[k];
            // GLU may pass null for slots it does not use, with weight 0. Null converts to index
            // 0, so the weight tells whether a slot counts.
            for (int k = 0; k < 4; ++k) {
                info.vexIdx[k] = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(data[k]));
                info.weight[k] = weight[k];
            }
            s.newVexInfo->push_back(info);
        }
        *outData = reinterpret_cast<void*>(static_cast<std::intptr_t>(s.vexCnt) + created);
    });
}

template <typename F>
_GLUfuncptr callback(F f)
{
    // The cast drops the signature; each function must match what GLU expects for the callback it
    // is registered under.
    return reinterpret_cast<_GLUfuncptr>(f);
}

} // namespace

GluPoly2Tri::GluPoly2Tri(unsigned windingRule)
    : m_tess(gluNewTess())
{
    if (!m_tess)
        throw std::runtime_error("gluNewTess");
    // No edge-flag callback is set, which leaves GLU free to emit fans and strips as well as
    // separate triangles.
    gluTessCallback(m_tess, GLU_TESS_BEGIN, callback(&onBegin));
    gluTessCallback(m_tess, GLU_TESS_VERTEX, callback(&onVertex));
    gluTessCallback(m_tess, GLU_TESS_END, callback(&onEnd));
    gluTessCallback(m_tess, GLU_TESS_ERROR, callback(&onError));
    gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, windingRule);
}

GluPoly2Tri::~GluPoly2Tri()
{
    gluDeleteTess(m_tess);
}

// contours holds the number of vertices in each outline, in the order they lie in vertices.
// Triangles are appended, and whatever was added before an error stays.
bool GluPoly2Tri::getIndex(const double* vertices, int vertexCount, const std::vector<int>& contours,
                           std::vector<double>& newVertices, std::vector<int>& triangles)
{
    s_state.newVex = &newVertices;
    s_state.newVexInfo = nullptr;
    return run(vertices, vertexCount, contours, triangles);
}

bool GluPoly2Tri::getIndex(const double* vertices, int vertexCount, const std::vector<int>& contours,
                           std::vector<p2t_vex_info_t>& newVertices, std::vector<int>& triangles)
{
    s_state.newVex = nullptr;
    s_state.newVexInfo = &newVertices;
    return run(vertices, vertexCount, contours, triangles);
}

bool GluPoly2Tri::run(const double* vertices, int vertexCount, const std::vector<int>& contours,
                      std::vector<int>& triangles)
{
    TessState& s = s_state;
    s.vexCnt = vertexCount;
    s.trisIdx = &triangles;
    s.fanIdx.clear();
    s.stripIdx.clear();
    s.isError = false;
    s.type = kNoPrimitive;
    gluTessCallback(m_tess, GLU_TESS_COMBINE, callback(&onCombine));

    gluTessBeginPolygon(m_tess, nullptr);
    gluTessBeginContour(m_tess);
    std::size_t contour = 0;
    int start = 0;
    // With counts 4 and 3 and seven vertices, the contour is switched at j = 4; the last contour
    // is closed after the loop.
    for (int j = 0; j < vertexCount; ++j) {
        // Empty contours are stepped over; a list shorter than the vertices
        // leaves the rest in the last contour.
        while (contour < contours.size() && j - start == contours[contour]) {
            gluTessEndContour(m_tess);
            gluTessBeginContour(m_tess);
            ++contour;
            start = j;
        }
        // GLU copies the coordinates; only the index travels as vertex data.
        GLdouble xyz[3] = {vertices[3 * j], vertices[3 * j + 1], vertices[3 * j + 2]};
        gluTessVertex(m_tess, xyz, reinterpret_cast<void*>(static_cast<std::intptr_t>(j)));
    }
    gluTessEndContour(m_tess);
    // GLU does the triangulating in this call and runs the callbacks before it returns, so the
    // runs are complete only after it.
    gluTessEndPolygon(m_tess);

    convertIndex(triangles, s.fanIdx, s.stripIdx);
    s.fanIdx.clear();
    s.stripIdx.clear();
    // The state outlives this call, so the pointers to the caller's vectors are dropped.
    s.trisIdx = nullptr;
    s.newVex = nullptr;
    s.newVexInfo = nullptr;
    return s.isError;
}

void GluPoly2Tri::convertIndex(std::vector<int>& triangles, const std::vector<int>& fans, const std::vector<int>& strips)
{
    std::size_t extra = 0;
    // Adding the count plus one steps from one run's count to the next. A run of n indices gives n
    // - 2 triangles, so a fan of 5 adds 9 indices; shorter runs than 3 give none.
    for (const std::vector<int>* runs : {&fans, &strips})
        for (std::size_t i = 0; i < runs->size(); i += static_cast<std::size_t>((*runs)[i]) + 1)
            if ((*runs)[i] >= 3)
                extra += 3 * static_cast<std::size_t>((*runs)[i] - 2);
    triangles.reserve(triangles.size() + extra);

    for (std::size_t i = 0; i < fans.size(); i += static_cast<std::size_t>(fans[i]) + 1) {
        const int* v = fans.data() + i + 1;
        // Every triangle shares the first vertex: 5 6 7 8 becomes 5 6 7 and 5 7 8.
        for (int k = 1; k + 1 < fans[i]; ++k)
            triangles.insert(triangles.end(), {v[0], v[k], v[k + 1]});
    }
    for (std::size_t i = 0; i < strips.size(); i += static_cast<std::size_t>(strips[i]) + 1) {
        const int* v = strips.data() + i + 1;
        for (int k = 0; k + 2 < strips[i]; ++k) {
            // Alternate strip triangles run the other way round, so odd ones swap their first two
            // corners to keep one winding: 1 2 3 4 becomes 1 2 3 and 3 2 4.
            if (k % 2 == 0)
                triangles.insert(triangles.end(), {v[k], v[k + 1], v[k + 2]});
            else
                triangles.insert(triangles.end(), {v[k + 1], v[k], v[k + 2]});
        }
    }
}

} // namespace bramesh
