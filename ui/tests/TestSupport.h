#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

// Readable values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace uitest {

// The managers are process-wide singletons that are never destroyed, so
// every scenario that builds them runs in a fresh process of its own: the
// test program re-executes itself for the one test (a death test that must
// exit cleanly), and failures inside are reported by the exit code and the
// child's output.
// Repeats the child's failures on standard error, where the parent reads them.
inline void reportChildFailures()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result->GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
}

template <typename Body>
void runIsolated(Body&& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            reportChildFailures();
            std::fflush(nullptr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A private home and temporary folder for one scenario.
class ScratchHome
{
public:
    ScratchHome()
    {
        m_ok = m_dir.isValid() && QDir().mkpath(home()) && QDir().mkpath(temp());
        qputenv("HOME", home().toLocal8Bit());
        qputenv("TMPDIR", temp().toLocal8Bit());
    }
    bool isValid() const { return m_ok; }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString temp() const { return m_dir.path() + QStringLiteral("/tmp"); }
    QString userDir() const { return home() + QStringLiteral("/.Tessaro"); }
    QString configPath() const { return userDir() + QStringLiteral("/config"); }

    // Writes the settings file before the settings object reads it.
    bool writeConfig(const QByteArray& text) const
    {
        QDir().mkpath(userDir());
        QFile file(configPath());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The application object the managers need; offscreen under the test runner.
inline std::unique_ptr<QApplication> makeApp()
{
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace uitest
