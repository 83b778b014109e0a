#pragma once

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace graph {

// Runs work that may throw and answers the managers' result codes: the work's
// own code (0 for work returning nothing), 2 when memory ran out, 3 for any
// other standard exception, 1 for anything else. What was thrown is printed,
// so a failure reported by code still leaves its reason on the console.
template <typename Work>
int guardedCall(Work&& work, const char* exceptionLabel = "Exception")
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
            work();
            return 0;
        } else {
            return work();
        }
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        return 2;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        return 3;
    } catch (const std::exception& e) {
        std::printf("%s: %s\n", exceptionLabel, e.what());
        return 3;
    } catch (...) {
        std::printf("Unknown Error!\n");
        return 1;
    }
}

} // namespace graph
