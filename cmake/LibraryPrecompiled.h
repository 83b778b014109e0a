// The standard headers most libraries parse, precompiled once for all of
// them; the Qt headers of a library's modules are added by the build
// (tes_assign_library_pch). No conditionals here: a macro the header reads
// must be defined alike wherever it is used.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>
