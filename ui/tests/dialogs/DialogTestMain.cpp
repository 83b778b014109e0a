// The dialogs' test program: a private home with an English settings file,
// the application object, and the graph facade on recording managers (the
// dialogs only ask it for names and counts).
#include "DialogTestSupport.h"
#include "FacadeFixture.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace dialogtest {

namespace {
uitest::ScratchHome* s_scratch = nullptr;
}

uitest::ScratchHome& scratch()
{
    return *s_scratch;
}

bool UserEventCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::User && watched == QCoreApplication::instance()) {
        ++count;
        if (!keyAtNotice.isEmpty())
            valueAtNotice = stored(keyAtNotice).toString();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace dialogtest

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    dialogtest::s_scratch = new uitest::ScratchHome(); // outlives the process' singletons
    if (!dialogtest::scratch().isValid() || !dialogtest::writeConfig())
        return 2;
    QApplication app(argc, argv);
    facadetest::installRecordingFactory();
    return RUN_ALL_TESTS();
}

#include "moc_DialogTestSupport.cpp"
