/*
 * Runs graph::guardedCall on small lambdas that return, finish without a value or throw, and
 * checks the integer it answers and the line it prints. A returned int passes through. Otherwise
 * std::bad_alloc becomes 2, another standard exception 3 and a thrown int 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "graph/GuardedCall.h"

namespace {

struct Case {
    const char* name;
    std::function<int()> work;
    int code;
};

TEST(GuardedCall, WhatIsThrownBecomesItsResultCode)
{
    // The throwing lambdas spell out -> int because a body that only throws deduces void, which
    // std::function<int()> would not accept.
    const Case cases[] = {
        {"own code", [] { return 7; }, 7},
        {"success", [] { return 0; }, 0},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 2},
        {"runtime error", []() -> int { throw std::runtime_error("disk"); }, 3},
        {"range error is a runtime error", []() -> int { throw std::range_error("r"); }, 3},
        {"other standard exception", []() -> int { throw std::logic_error("l"); }, 3},
        {"anything else", []() -> int { throw 42; }, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(graph::guardedCall(c.work), c.code) << c.name;
}

TEST(GuardedCall, WorkReturningNothingAnswersZeroAndStillRuns)
{
    bool ran = false;
    EXPECT_EQ(graph::guardedCall([&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    // This lambda deduces void, so the mapping to 2 is checked on the path for work without a
    // result too.
    EXPECT_EQ(graph::guardedCall([] { throw std::bad_alloc(); }), 2);
}

TEST(GuardedCall, TheReasonIsPrintedWithTheCallersLabel)
{
    testing::internal::CaptureStdout();
    graph::guardedCall([]() -> int { throw std::logic_error("bad index"); }, "Unknown Error");
    graph::guardedCall([]() -> int { throw std::runtime_error("no disk"); });
    // A thrown int carries no text, so the line has neither label nor reason.
    graph::guardedCall([]() -> int { throw 1; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unknown Error: bad index\nRuntime Error: no disk\nUnknown Error!\n");
}

} // namespace
