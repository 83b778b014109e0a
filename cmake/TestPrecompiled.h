// Headers nearly every test program parses, precompiled once for all of them
// so each test file only pays for its own code. The Qt headers of a program's
// modules are added by the build (tes_assign_test_pch). No conditionals here:
// a macro the header reads must be defined alike wherever it is used.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
