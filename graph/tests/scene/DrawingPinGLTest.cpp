// The scene facade's set-up with the drawing pin the program ships.

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GLTestContext.h"
#include "graph/BaseFrame.h"
#include "graph/DrawingPin.h"
#include "graph/Scene.h"
#include "graph/SceneManagerImpl.h"
#include "graph/Singleton.h"

using namespace graph;

TEST(DrawingPin, TheShippedPinLoadsAtSetUp)
{
    ASSERT_TRUE(test::sharedContext().isValid());
    const QString path = QStringLiteral(TES_RESOURCES_DIR "/resource/model/drawingpin.stl");
    SceneManagerImpl manager;
    // Capture opens right before initialize and closes right after it, so both text checks see
    // only what set-up printed. The error text must be missing and the success text present;
    // hasMesh then confirms on the shared Scene that the pin holds a mesh.
    testing::internal::CaptureStdout();
    manager.initialize(MachineType::Standard, 180.0f, 120.0f, 100.0f, NozzleArea{}, 17.574f, 14.556f, 6, path);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::Not(testing::HasSubstr("load drawing pin mesh error")));
    EXPECT_THAT(out, testing::HasSubstr("Success Initialize Scene!"));
    EXPECT_TRUE(Singleton<Scene>::getInstance()->drawingPin()->hasMesh());
}
