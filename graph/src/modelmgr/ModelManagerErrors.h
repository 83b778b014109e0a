#pragma once

// The manager's exception convention: caught exceptions are printed to
// standard output and turned into int results.

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>

namespace graph {

// Runs body; bad_alloc gives 2, runtime_error and other std exceptions 3,
// anything else `unknown` (1 unless an operation says otherwise).
template <typename Body>
int runGuarded(Body&& body, int unknown = 1, int badAlloc = 2, int otherStd = 3)
{
    try {
        return body();
    } catch (const std::bad_alloc& e) {
        std::printf("Bad Alloc: %s\n", e.what());
        std::fflush(stdout);
        return badAlloc;
    } catch (const std::runtime_error& e) {
        std::printf("Runtime Error: %s\n", e.what());
        std::fflush(stdout);
        return otherStd;
    } catch (const std::exception& e) {
        std::printf("Exception: %s\n", e.what());
        std::fflush(stdout);
        return otherStd;
    } catch (...) {
        std::printf("Unknown Error!\n");
        std::fflush(stdout);
        return unknown;
    }
}

} // namespace graph
