/*
 * Checks the ground the other GL tests stand on: the shared context is a 3.3 or later core
 * profile, the shader programs link, and ShaderManager reports failure instead of binding a
 * program. Tests that need an uninitialised or separately initialised manager make a local one,
 * leaving the singleton as it is. Since the manager reports through stdout, its messages are
 * captured and compared.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QOpenGLShaderProgram>

#include "GLTestContext.h"
#include "graph/GLWrapper.h"
#include "graph/ShaderManager.h"
#include "graph/Singleton.h"

using namespace graph;
using graph::test::sharedContext;

TEST(GLCore, TheContextIsA33CoreProfileWithoutFixedFunctions)
{
    auto& c = sharedContext();
    ASSERT_TRUE(c.isValid());
    const QSurfaceFormat format = c.context()->format();
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
    // Folds the version into one number, so 3.3 gives 33 and 4.1 gives 41, and any later version
    // passes.
    EXPECT_GE(format.majorVersion() * 10 + format.minorVersion(), 33);
    EXPECT_GE(format.stencilBufferSize(), 8);
    // glMatrixMode does not exist in a core profile: reaching it through the
    // context's resolver gives either nothing or an INVALID_OPERATION.
    while (c.gl()->glGetError() != GL_NO_ERROR) {
    }
    using MatrixModeFn = void (*)(GLenum);
    // GL errors stay set until read, which is why they were drained above; otherwise an older
    // error could be mistaken for the one this call raises.
    auto matrixMode = reinterpret_cast<MatrixModeFn>(c.context()->getProcAddress("glMatrixMode"));
    if (matrixMode) {
        matrixMode(0x1700); // GL_MODELVIEW
        EXPECT_EQ(c.gl()->glGetError(), GLenum(GL_INVALID_OPERATION));
    }
    GLint mask = 0;
    // Asks the driver itself, whereas the format above is what Qt reports.
    c.gl()->glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
}

TEST(GLCore, InitialisationFindsTheTableAndEveryProgramLinks)
{
    sharedContext();
    // Depends on the sharedContext() call above having run first, as the singleton is expected to
    // be initialised by then.
    EXPECT_TRUE(isSupportOpenGL_3_3());
    EXPECT_TRUE(Singleton<ShaderManager>::getInstance()->isInitialized());
    // Each program on its own, with its own failure text silent.
    ShaderManager manager;
    testing::internal::CaptureStdout();
    const bool all = manager.initialize();
    const std::string out = testing::internal::GetCapturedStdout();
    // The capture has already ended, so on failure the collected shader messages appear in the
    // test's own report.
    EXPECT_TRUE(all) << out;
    EXPECT_THAT(out, testing::HasSubstr("Begin Initialize Shader!"));
    EXPECT_THAT(out, testing::HasSubstr("Success Initialize Shader!"));
}

TEST(GLCore, UseBeforeInitialiseBindsNothing)
{
    auto& c = sharedContext();
    ShaderManager fresh;
    // Starts from no program, so a bind made by any of the calls would show as a non-zero current
    // program.
    c.gl()->glUseProgram(0);
    struct Call
    {
        const char* name;
        std::function<bool()> use;
        std::function<void()> unuse;
    };
    const Call calls[] = {
        {"model 33", [&] { return fresh.useModelShader33(ModelShaderParam33()); }, [&] { fresh.unuseModelShader33(); }},
        {"stencil", [&] { return fresh.useModelStencilShader33(ModelStencilShaderParam33()); },
         [&] { fresh.unuseModelStencilShader33(); }},
        {"floor", [&] { return fresh.useFloorClipShader(FloorClipShaderParam()); },
         [&] { fresh.unuseFloorClipShader(); }},
        {"gradual", [&] { return fresh.useLineGradualShader(LineGradualShaderParam()); },
         [&] { fresh.unuseLineGradualShader(); }},
        {"circle", [&] { return fresh.useCircleShader(CircleShaderParam33()); }, [&] { fresh.unuseCircleShader(); }},
        {"line", [&] { return fresh.useLineShader(LineShaderParam33()); }, [&] { fresh.unuseLineShader(); }},
        {"model", [&] { return fresh.useModelShader(ModelShaderParam()); }, [&] { fresh.unuseModelShader(); }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(call.use());
        // Starts at -1 so that a query that writes nothing fails the comparison with 0.
        GLint program = -1;
        c.gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        call.unuse();
        const std::string out = testing::internal::GetCapturedStdout();
        // One line comes from use and one from unuse: both refuse on a manager that was not
        // initialised, and neither prints anything else.
        EXPECT_EQ(out, "shader not initialize success\nshader not initialize success\n");
    }
}

TEST(GLCore, AFailingProgramReportsItsStage)
{
    sharedContext();
    ShaderManager manager;
    // The same program object goes through all three failing cases and then the successful link.
    QOpenGLShaderProgram program;
    const QString good = QString::fromStdString(ShaderManager::lineFragmentShader33);
    struct Case
    {
        const char* name;
        QString vertex, fragment, geometry;
        const char* message;
    };
    // Each row breaks one stage and gives working sources for the others it supplies, so the
    // message must name that stage: an undeclared name in the vertex and geometry sources, an
    // unclosed main in the fragment source.
    const Case cases[] = {
        {"vertex", "#version 330 core\nvoid main() { broken }", good, "", "Fail To Load Vertex Shader"},
        {"geometry", QString::fromStdString(ShaderManager::lineVertexShader33), good,
         "#version 330 core\nlayout(lines) in; void main() { nope }", "Fail To Load Geometry Shader"},
        {"fragment", QString::fromStdString(ShaderManager::lineVertexShader33), "#version 330 core\nvoid main() {",
         "", "Fail To Load Fragment Shader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(manager.initShaderProgrem(program, c.vertex, c.fragment, c.geometry));
        EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr(c.message));
    }
    // No geometry source: linked from two stages.
    EXPECT_TRUE(manager.initShaderProgrem(program, QString::fromStdString(ShaderManager::circleVertexShader33),
                                          QString::fromStdString(ShaderManager::circleFragmentShader33), QString()));
    // Exactly two also shows that no shader from the failed attempts is still attached to the
    // reused program.
    EXPECT_EQ(program.shaders().size(), 2);
}
