// The OpenGL version warning in child processes: Mesa told to offer only
// OpenGL 2.0 shows it, the real Mesa of the test display does not.

#include "DialogTestSupport.h"

#include "back/ConfigMgr.h"
#include "dialogs/OglExceptDlg.h"

#include <ModalDriver.h>

#include <QSurfaceFormat>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the children started in its lifetime.
class ChildEnvironment
{
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    ChildEnvironment(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    // A variable that was not set has to be removed again. Setting it to the empty value that
    // qgetenv() gave would leave it present, which is why m_had is kept apart from m_old.
    ~ChildEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not a copy, so the name must outlive the object; the string literals
    // used here do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The start-up asks for this format before the warning runs.
void useProgramFormat()
{
    // Each scenario sets this in its own process, before the dialog is made, so the check runs
    // under the same request as at start-up.
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

enum class Close { OkButton, CloseButton };

} // namespace

TEST(OglExceptDlg, OldOpenGlShowsTheWarningAndTheTickedBoxSilencesIt)
{
    // Set in the parent and around all cases, because the child processes take their environment
    // from here.
    ChildEnvironment mesa("MESA_GL_VERSION_OVERRIDE", "2.0");
    const struct
    {
        bool tick;
        Close close;
        // The expected showOpenGLExcept after the dialog: false means that the warning is
        // silenced.
        bool storedAfter;
    } cases[] = {
        {true, Close::OkButton, false},
        {true, Close::CloseButton, false},
        {false, Close::OkButton, true},
    };
    // The second case shows that a ticked box counts even when the window is closed without OK.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick ? "ticked" : "not ticked");
        uitest::runIsolated([&c] {
            ASSERT_TRUE(dialogtest::writeConfig("showOpenGLExcept=true\n"));
            useProgramFormat();
            const QByteArray before = dialogtest::configBytes();
            OglExceptDlg warning(nullptr);
            EXPECT_EQ(warning.width(), 640);
            auto seen = uitest::onNextModal([&c](QWidget* dialog) {
                auto* shown = dynamic_cast<OglExceptDlg*>(dialog);
                ASSERT_NE(shown, nullptr);
                EXPECT_FALSE(shown->dontShowAgain()->isChecked());
                // The click lands 8 pixels from the left edge at half height, on the box itself
                // and not on its caption.
                if (c.tick)
                    QTest::mouseClick(shown->dontShowAgain(), Qt::LeftButton, {},
                                      QPoint(8, shown->dontShowAgain()->height() / 2));
                EXPECT_EQ(shown->dontShowAgain()->isChecked(), c.tick);
                if (c.tick && c.close == Close::OkButton) {
                    EXPECT_TRUE(uitest::saveArtefact(shown, QStringLiteral("dialogs-opengl-warning")));
                }
                if (c.close == Close::OkButton)
                    QTest::mouseClick(shown->okButton(), Qt::LeftButton);
                else
                    shown->close();
            });
            // The result is 1 for the close button too, so the caller cannot tell the ways of
            // closing apart.
            EXPECT_EQ(warning.exec(), 1);
            ASSERT_TRUE(seen->seen);
            EXPECT_EQ(seen->title, QStringLiteral("Warning"));
            EXPECT_TRUE(seen->text.contains(QStringLiteral("OpenGL 2.1 or above")));
            EXPECT_EQ(ConfigMgr::inst().general_.showOpenGLExcept, c.storedAfter);
            // An unticked box must leave the file untouched; a ticked one must reach the file as
            // well as the memory.
            if (c.storedAfter) {
                EXPECT_EQ(dialogtest::configBytes(), before);
            } else {
                EXPECT_EQ(dialogtest::stored(QStringLiteral("general_/showOpenGLExcept")).toString(),
                          QStringLiteral("false"));
            }
        });
    }
}

// Two ways to silence: a good enough OpenGL with the warning allowed, and an old OpenGL with the
// warning switched off. In both exec() still returns 1 and the settings file keeps its bytes.
TEST(OglExceptDlg, NothingShowsWithRealMesaOrWhenSilenced)
{
    const struct
    {
        const char* mesaVersion; // nullptr: the real one
        QByteArray setting;
    } cases[] = {
        {nullptr, "showOpenGLExcept=true\n"},
        {"2.0", "showOpenGLExcept=false\n"},
    };
    for (const auto& c : cases) {
        // Empty in the first case, so the real version holds. In the second the old environment
        // comes back at the end of the round.
        std::unique_ptr<ChildEnvironment> mesa;
        if (c.mesaVersion)
            mesa = std::make_unique<ChildEnvironment>("MESA_GL_VERSION_OVERRIDE", c.mesaVersion);
        uitest::runIsolated([&c] {
            ASSERT_TRUE(dialogtest::writeConfig(c.setting));
            useProgramFormat();
            const QByteArray before = dialogtest::configBytes();
            // The expected value is read off the settings line itself: "showOpenGLExcept=true"
            // gives true.
            const bool setting = c.setting.contains("true");
            OglExceptDlg warning(nullptr);
            auto seen = uitest::answerNextModal(QStringLiteral("OK"), 1000);
            EXPECT_EQ(warning.exec(), 1);
            // Longer than the 1000 ms the answer stays armed, so a box that appears late cannot
            // slip past the check.
            QTest::qWait(1100);
            EXPECT_FALSE(seen->seen);
            EXPECT_EQ(ConfigMgr::inst().general_.showOpenGLExcept, setting);
            EXPECT_EQ(dialogtest::configBytes(), before);
        });
    }
}
