/*
 * Compares vectors and matrices element by element within an absolute tolerance, for results that
 * rounding keeps from matching exactly.
 */
#pragma once

#include <gtest/gtest.h>

#include "bramesh/Matrix4.h"

namespace bramesh::test {

inline void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline void expectNear(const Matrix3& a, const Matrix3& b, float eps = 1e-5f)
{
    // EXPECT_NEAR does not end the test, so one call reports each differing element with its row
    // and column.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

inline void expectNear(const Matrix4& a, const Matrix4& b, float eps = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "at " << r << "," << c;
}

} // namespace bramesh::test
