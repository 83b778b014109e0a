#include "CapTessellator.h"

#include <GL/glu.h>

#include <cstdint>
#include <stdexcept>

namespace graph {

namespace {

constexpr GLenum kNoPrimitive = 7;

// GLU calls back through plain functions, so the running call's state
// cannot live in the instance; per thread it lets callers cut in parallel.
struct TessState {
    GLenum type = kNoPrimitive;
    std::size_t cntIdx = 0;
    int vexCnt = 0;
    std::vector<int>* trisIdx = nullptr;
    std::vector<int> fanIdx;
    std::vector<int> stripIdx;
    std::vector<double>* newVex = nullptr;
    bool isError = false;
};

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

void GLAPIENTRY onCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData)
{
    *outData = nullptr;
    guarded([&] {
        TessState& s = s_state;
        const auto created = static_cast<std::intptr_t>(s.newVex->size() / 3);
        s.newVex->insert(s.newVex->end(), {coords[0], coords[1], coords[2]});
        *outData = reinterpret_cast<void*>(static_cast<std::intptr_t>(s.vexCnt) + created);
    });
}

template <typename F>
_GLUfuncptr callback(F f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

// Fans and strips become single triangles; odd strip triangles swap their
// first two corners so the whole strip keeps one turning order.
void appendRuns(std::vector<int>& triangles, const std::vector<int>& fans, const std::vector<int>& strips)
{
    std::size_t extra = 0;
    for (const std::vector<int>* runs : {&fans, &strips})
        for (std::size_t i = 0; i < runs->size(); i += static_cast<std::size_t>((*runs)[i]) + 1)
            if ((*runs)[i] >= 3)
                extra += 3 * static_cast<std::size_t>((*runs)[i] - 2);
    triangles.reserve(triangles.size() + extra);

    for (std::size_t i = 0; i < fans.size(); i += static_cast<std::size_t>(fans[i]) + 1) {
        const int* v = fans.data() + i + 1;
        for (int k = 1; k + 1 < fans[i]; ++k)
            triangles.insert(triangles.end(), {v[0], v[k], v[k + 1]});
    }
    for (std::size_t i = 0; i < strips.size(); i += static_cast<std::size_t>(strips[i]) + 1) {
        const int* v = strips.data() + i + 1;
        for (int k = 0; k + 2 < strips[i]; ++k) {
            if (k % 2 == 0)
                triangles.insert(triangles.end(), {v[k], v[k + 1], v[k + 2]});
            else
                triangles.insert(triangles.end(), {v[k + 1], v[k], v[k + 2]});
        }
    }
}

} // namespace

CapTessellator::CapTessellator(unsigned windingRule) : m_tess(gluNewTess())
{
    if (!m_tess)
        throw std::runtime_error("gluNewTess falied");
    gluTessCallback(m_tess, GLU_TESS_BEGIN, callback(&onBegin));
    gluTessCallback(m_tess, GLU_TESS_VERTEX, callback(&onVertex));
    gluTessCallback(m_tess, GLU_TESS_END, callback(&onEnd));
    gluTessCallback(m_tess, GLU_TESS_ERROR, callback(&onError));
    gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, windingRule);
}

CapTessellator::~CapTessellator()
{
    gluDeleteTess(m_tess);
}

bool CapTessellator::getIndex(const double* vertices, int vertexCount, const std::vector<int>& contourEnds,
    std::vector<double>& newVertices, std::vector<int>& triangles)
{
    TessState& s = s_state;
    s.vexCnt = vertexCount;
    s.trisIdx = &triangles;
    s.newVex = &newVertices;
    s.fanIdx.clear();
    s.stripIdx.clear();
    s.isError = false;
    s.type = kNoPrimitive;
    gluTessCallback(m_tess, GLU_TESS_COMBINE, callback(&onCombine));

    gluTessBeginPolygon(m_tess, nullptr);
    gluTessBeginContour(m_tess);
    std::size_t contour = 0;
    for (int j = 0; j < vertexCount; ++j) {
        // A repeated end is an empty contour, passed on as one; ends past
        // the last point leave the rest in the last contour.
        while (contour < contourEnds.size() && j == contourEnds[contour]) {
            gluTessEndContour(m_tess);
            gluTessBeginContour(m_tess);
            ++contour;
        }
        // GLU copies the coordinates; only the index travels as vertex data.
        GLdouble xyz[3] = {vertices[3 * j], vertices[3 * j + 1], vertices[3 * j + 2]};
        gluTessVertex(m_tess, xyz, reinterpret_cast<void*>(static_cast<std::intptr_t>(j)));
    }
    gluTessEndContour(m_tess);
    gluTessEndPolygon(m_tess);

    appendRuns(triangles, s.fanIdx, s.stripIdx);
    s.fanIdx.clear();
    s.stripIdx.clear();
    s.trisIdx = nullptr;
    s.newVex = nullptr;
    return s.isError;
}

} // namespace graph
