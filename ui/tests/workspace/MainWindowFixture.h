/*
 * Builds a real, shown main window for each test on top of the GraphMgr and UiStateMgr singletons,
 * which outlive it. Set-up therefore resets the scene, UI mode and theme before the window is
 * created, and tear-down returns to the default mode while the window still exists. A derived
 * fixture must run this SetUp() before it uses the tool bar pointer or the helpers that load boxes
 * and press buttons.
 */
#pragma once

// The real main window over the real facade, with its edit tool bar.

#include "WorkspaceFixture.h"

#include "MainWindow.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "workspace/SideEditMenu.h"
#include "EventWait.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace wstest {

class InMainWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view().valid) << "no OpenGL 3.3 core context";
        resetScene();
        UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        UiStateMgr::inst().setUiThemeType(UiThemeLight, nullptr);
        window = std::make_unique<MainWindow>();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(50, 50, 1400, 900);
        window->show();
        ASSERT_TRUE(uitest::waitExposed(window.get()));
        MainWndPtr::inst().firstScan = false;
        // Borrowed from the window's overlay, so it must not be used after the window is reset.
        menu = dynamic_cast<SideEditMenu*>(window->overlay()->sideEditMenu());
        ASSERT_NE(menu, nullptr);
        QCoreApplication::processEvents();
        view();
    }
    void TearDown() override
    {
        if (UiStateMgr::inst().uiMode != UiModeDefault) {
            // Pending repair reviews are kept without asking.
            graph::ModelPtrs all;
            GraphMgr::inst().getAllModelList(all);
            GraphMgr::inst().finishRepairReview(all, true);
            UiStateMgr::inst().setUiMode(UiModeDefault, nullptr);
        }
        // GoogleTest calls TearDown() even when SetUp() stopped at an assertion; the window may
        // then still be null, which reset() accepts.
        window.reset();
        view();
    }
    // Returns null unless the facade reports 0 and the file gives exactly one model, so callers
    // must check the result.
    graph::ModelPtr load(const char* name, float sx = 20.0f, float sy = 15.0f, float sz = 10.0f, float x0 = 0)
    {
        graph::ModelPtrs models;
        const QString path = writeBox(dir.filePath(QString::fromLatin1(name)), sx, sy, sz, x0);
        if (facadeLoad(path, models) != 0 || models.size() != 1)
            return nullptr;
        view();
        return models.front();
    }
    void click(SideEditMenu::Button id)
    {
        QTest::mouseClick(menu->button(id), Qt::LeftButton);
        QCoreApplication::processEvents();
        view();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    SideEditMenu* menu = nullptr;
};

} // namespace wstest
