#pragma once

// Access to the OpenGL 3.3 core functions of the view's context for every
// drawing class, plus the few buffer forwarders the model code calls. The
// argument types are those of OpenGL (enum and name = unsigned, size and
// offset = pointer-sized signed) so this header needs no OpenGL header.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "bramesh/Matrix4.h"
#include "graph/Color.h"

class QObject;

namespace graph {

// Takes the 3.3 core table of the current context, or of a private
// context sharing with the application's global share context when none is
// current, and logs the driver in category "render".
void initOpenGLFunctions();
bool isSupportOpenGL_3_3();

void glBindBuffer(unsigned int target, unsigned int buffer);
void glBufferData(unsigned int target, std::ptrdiff_t size, const void* data, unsigned int usage);
void glBufferSubData(unsigned int target, std::ptrdiff_t offset, std::ptrdiff_t size, const void* data);
void glDeleteBuffers(int n, const unsigned int* buffers);
void glEnableVertexAttribArray(unsigned int index);
void glDisableVertexAttribArray(unsigned int index);
void glGenBuffers(int n, unsigned int* buffers);
void glVertexAttribPointer(unsigned int index, int size, unsigned int type, unsigned char normalized, int stride,
                           const void* pointer);
void glActiveTexture(unsigned int texture);
// A core profile draws nothing without a vertex array object: binds one of
// the current context's own when none is bound. glVertexAttribPointer calls
// it, so every pass drawing through the forwarders has one.
void ensureVertexArray();

// Calls made through the buffer forwarders since start-up; lets a test see
// whether a draw did buffer work.
struct GLBufferCalls
{
    std::uint64_t gen = 0;
    std::uint64_t data = 0;
    std::uint64_t subData = 0;
    std::uint64_t del = 0;
};
const GLBufferCalls& glBufferCalls();

// The share group (a QOpenGLContextGroup) of the current context; null
// when no context is current.
QObject* currentShareGroup();

// A guarded reference to a share group: get() turns null when the group is
// gone (with its last context).
class GLShareGroup
{
public:
    GLShareGroup() = default;
    explicit GLShareGroup(QObject* group);
    QObject* get() const;
    bool operator==(QObject* group) const { return get() == group; }

private:
    std::shared_ptr<void> m_guard;
};
// Deletes buffer names made in the given share group: at once when a
// context of that group is current, otherwise at the next frame of that
// group (releaseRetiredBuffers, which Material::releaseUnusedTextures
// calls). Names of a group that no longer exists are dropped: they died
// with it.
void retireBuffers(QObject* group, std::vector<unsigned int> names);
void releaseRetiredBuffers();
std::size_t retiredBufferCount();

// The fixed-function state that the core profile no longer keeps, for the
// passes that were written against it: a model-view stack multiplied after
// the scene's view matrix, and the current colour. transform() of a model
// multiplies the top.
class MatrixStack
{
public:
    static void push();
    static void pop();
    static void loadIdentity();
    static void multiply(const bramesh::Matrix4& m);
    static const bramesh::Matrix4& top();
    static void setColor(const Color& colour);
    static const Color& color();
};

} // namespace graph
