/*
 * Pins the version string and checks that a build time is present.
 */
#include "logging/BuildInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(BuildInfo, VersionIsTheReleaseNumber)
{
    EXPECT_EQ(std::string(tes::appVersion()), "1.7.0");
    EXPECT_FALSE(std::string(tes::buildTime()).empty());
}
