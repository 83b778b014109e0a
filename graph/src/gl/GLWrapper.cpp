/*
 * Holds the process-wide OpenGL 3.3 core function table and forwards buffer, attribute and texture
 * calls to it. initOpenGLFunctions() has to succeed first, since the forwarding functions use the
 * table unchecked; glf() or isSupportOpenGL_3_3() tells whether it did. Buffer names whose share
 * group is not current are parked in a mutex-guarded list by retireBuffers() and deleted by
 * releaseRetiredBuffers() once that group is current. A matrix stack and a current colour are kept
 * on the CPU, one set for the whole process.
 */
#include "graph/GLWrapper.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>

#include <GL/glu.h>

#include "GLAccess.h"

namespace graph {

Q_LOGGING_CATEGORY(renderCategory, "render")

namespace {

QOpenGLFunctions_3_3_Core* s_func = nullptr;
GLBufferCalls s_calls;

struct RetiredBuffers
{
    // Clears itself when the share group is destroyed, which marks the entry as one with nothing
    // left to delete.
    QPointer<QObject> group;
    std::vector<unsigned int> names;
};
std::mutex s_retiredMutex;
std::vector<RetiredBuffers> s_retired;

struct FixedState
{
    // Never empty: it starts with one identity and pop() keeps the last entry, so back() is always
    // valid.
    std::vector<bramesh::Matrix4> stack{bramesh::Matrix4::identity};
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
};
FixedState& fixedState()
{
    static FixedState state;
    return state;
}

void deleteNow(const std::vector<unsigned int>& names)
{
    if (!s_func || names.empty())
        return;
    s_func->glDeleteBuffers(int(names.size()), names.data());
    ++s_calls.del;
}

} // namespace

QOpenGLFunctions_3_3_Core* glf()
{
    return s_func;
}

const char* glErrorText(unsigned int code)
{
    const GLubyte* text = gluErrorString(code);
    return text ? reinterpret_cast<const char*>(text) : "";
}

void initOpenGLFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        // Lives until the process ends, like the table taken from it.
        QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        auto* surface = new QOffscreenSurface;
        auto* own = new QOpenGLContext;
        if (shared) {
            // Format and sharing take effect only in create(), so they are set before it; sharing
            // lets buffers made here be used by the other contexts of the group.
            surface->setFormat(shared->format());
            own->setFormat(shared->format());
            own->setShareContext(shared);
        }
        surface->create();
        own->create();
        if (!own->makeCurrent(surface))
            std::printf("make current fail\n");
        context = own;
    }
    // Needs a current context. A failed initialisation resets the pointer, so glf() returns either
    // an initialised table or null.
    s_func = context->versionFunctions<QOpenGLFunctions_3_3_Core>();
    if (s_func && !s_func->initializeOpenGLFunctions())
        s_func = nullptr;
    std::printf("QOpenGLFunctions_3_3_Core: %p\n", static_cast<void*>(s_func));
    if (s_func && renderCategory().isInfoEnabled()) {
        auto text = [](GLenum name) {
            const GLubyte* s = s_func->glGetString(name);
            return s ? reinterpret_cast<const char*>(s) : "";
        };
        qCInfo(renderCategory) << "GL_VENDOR" << text(GL_VENDOR);
        qCInfo(renderCategory) << "GL_RENDERER" << text(GL_RENDERER);
        qCInfo(renderCategory) << "GL_VERSION" << text(GL_VERSION);
        qCInfo(renderCategory) << "GL_SHADING_LANGUAGE_VERSION" << text(GL_SHADING_LANGUAGE_VERSION);
    }
}

bool isSupportOpenGL_3_3()
{
    return s_func != nullptr;
}

void glBindBuffer(unsigned int target, unsigned int buffer)
{
    s_func->glBindBuffer(target, buffer);
}

void glBufferData(unsigned int target, std::ptrdiff_t size, const void* data, unsigned int usage)
{
    ++s_calls.data;
    s_func->glBufferData(target, size, data, usage);
}

void glBufferSubData(unsigned int target, std::ptrdiff_t offset, std::ptrdiff_t size, const void* data)
{
    ++s_calls.subData;
    s_func->glBufferSubData(target, offset, size, data);
}

void glDeleteBuffers(int n, const unsigned int* buffers)
{
    ++s_calls.del;
    s_func->glDeleteBuffers(n, buffers);
}

void glEnableVertexAttribArray(unsigned int index)
{
    s_func->glEnableVertexAttribArray(index);
}

void glDisableVertexAttribArray(unsigned int index)
{
    s_func->glDisableVertexAttribArray(index);
}

void glGenBuffers(int n, unsigned int* buffers)
{
    ++s_calls.gen;
    s_func->glGenBuffers(n, buffers);
}

// The core profile keeps attribute pointers in a vertex array object and rejects
// glVertexAttribPointer() with none bound. These objects are not shared between contexts, so the
// map holds one for each context; an array that is already bound is left alone.
void ensureVertexArray()
{
    GLint bound = 0;
    s_func->glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    if (bound)
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return;
    static std::map<QOpenGLContext*, GLuint> arrays;
    auto it = arrays.find(context);
    if (it == arrays.end()) {
        GLuint name = 0;
        s_func->glGenVertexArrays(1, &name);
        it = arrays.emplace(context, name).first;
        // The array dies with its context.
        QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] { arrays.erase(context); });
    }
    s_func->glBindVertexArray(it->second);
}

void glVertexAttribPointer(unsigned int index, int size, unsigned int type, unsigned char normalized, int stride,
                           const void* pointer)
{
    // Of these wrappers only this one binds the array, so callers set the pointer before they call
    // glEnableVertexAttribArray().
    ensureVertexArray();
    s_func->glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void glActiveTexture(unsigned int texture)
{
    s_func->glActiveTexture(texture);
}

const GLBufferCalls& glBufferCalls()
{
    return s_calls;
}

QObject* currentShareGroup()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->shareGroup() : nullptr;
}

GLShareGroup::GLShareGroup(QObject* group)
{
    // The guard holds a QPointer, so get() returns null once the group is destroyed instead of a
    // dangling address; a null group leaves no guard at all.
    if (group)
        m_guard = std::make_shared<QPointer<QObject>>(group);
}

QObject* GLShareGroup::get() const
{
    return m_guard ? static_cast<QPointer<QObject>*>(m_guard.get())->data() : nullptr;
}

void retireBuffers(QObject* group, std::vector<unsigned int> names)
{
    names.erase(std::remove(names.begin(), names.end(), 0u), names.end());
    if (!group || names.empty())
        return;
    // Names mean something only within their share group, so they are deleted at once only if that
    // group is current; elsewhere the same number could belong to another buffer.
    if (group == currentShareGroup()) {
        deleteNow(names);
        return;
    }
    std::lock_guard<std::mutex> lock(s_retiredMutex);
    s_retired.push_back({QPointer<QObject>(group), std::move(names)});
}

void releaseRetiredBuffers()
{
    QObject* group = currentShareGroup();
    if (!group)
        return;
    std::lock_guard<std::mutex> lock(s_retiredMutex);
    // Compacts in place: keep marks the next slot for an entry that stays. With live entries A, B,
    // C and B's group current, A stays, B is deleted, C moves to slot 1 and the tail is erased.
    auto keep = s_retired.begin();
    for (auto it = s_retired.begin(); it != s_retired.end(); ++it) {
        if (it->group.isNull())
            continue; // the group took its buffers with it
        if (it->group.data() == group) {
            deleteNow(it->names);
            continue;
        }
        // Skips moving an entry onto itself, which could empty its names vector.
        if (keep != it)
            *keep = std::move(*it);
        ++keep;
    }
    s_retired.erase(keep, s_retired.end());
}

std::size_t retiredBufferCount()
{
    std::lock_guard<std::mutex> lock(s_retiredMutex);
    std::size_t n = 0;
    for (const auto& r : s_retired)
        n += r.names.size();
    return n;
}

void MatrixStack::push()
{
    auto& s = fixedState().stack;
    s.push_back(s.back());
}

void MatrixStack::pop()
{
    auto& s = fixedState().stack;
    if (s.size() > 1)
        s.pop_back();
}

void MatrixStack::loadIdentity()
{
    fixedState().stack.back() = bramesh::Matrix4::identity;
}

void MatrixStack::multiply(const bramesh::Matrix4& m)
{
    auto& top = fixedState().stack.back();
    // Multiplies on the right, so the newest matrix acts on a point first and the earlier ones
    // after it.
    top = top * m;
}

const bramesh::Matrix4& MatrixStack::top()
{
    return fixedState().stack.back();
}

void MatrixStack::setColor(const Color& colour)
{
    fixedState().colour = colour;
}

const Color& MatrixStack::color()
{
    return fixedState().colour;
}

} // namespace graph
