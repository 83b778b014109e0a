/*
 * Checks the 3x3 and 4x4 matrix types against small results that can be worked out by hand:
 * products, inverses, rotations and their angle forms, decompositions, the view matrix and the
 * hash. The cases fix the conventions other code depends on, namely entries given row by row,
 * column vectors on the right and translation in the last column. Much of the rest concerns inputs
 * without a unique or finite answer, such as singular matrices, half turns, a y angle of 90
 * degrees and mirrors. Where an answer may differ in form, the test compares what the matrix does
 * to a vector.
 */
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "bramesh/Maths.h"
#include "bramesh/Matrix4.h"

using namespace bramesh;
using bramesh::test::expectNear;

namespace {
Matrix3 diag(float a, float b, float c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }
} // namespace

TEST(Matrix3, ProductsAndTranspose)
{
    const Matrix3 a{1, 2, 3, 4, 5, 6, 7, 8, 10};
    const Matrix3 b{0, 1, 0, -1, 0, 0, 0, 0, 1};
    EXPECT_EQ(a * Matrix3::identity, a);
    // The operand order shows in the first row: a * b gives -2, 1, 3, while b * a would begin with
    // a's second row, 4, 5, 6.
    EXPECT_EQ(a * b, (Matrix3{-2, 1, 3, -5, 4, 6, -8, 7, 10}));
    EXPECT_EQ(a * Vector3(1, 0, -1), Vector3(-2, -2, -3));
    EXPECT_EQ(a.transpose(), (Matrix3{1, 4, 7, 2, 5, 8, 3, 6, 10}));
    EXPECT_FLOAT_EQ(a.determinant(), -3.0f);
}

TEST(Matrix3, InverseReportsSingularAndKeepsAdjugate)
{
    struct Case { Matrix3 in; float tolerance; bool ok; Matrix3 out; };
    const Case cases[] = {
        // det 0.001 is not above the tolerance: the unscaled adjugate.
        {diag(0.1f, 0.1f, 0.1f), 0.001f, false, diag(0.01f, 0.01f, 0.01f)},
        {{1, 2, 3, 2, 4, 6, 1, 1, 1}, 0.001f, false, {-2, 1, 0, 4, -2, 0, -2, 1, 0}},
        {diag(2, 4, 8), 0.001f, true, diag(0.5f, 0.25f, 0.125f)},
        {{0, -1, 0, 1, 0, 0, 0, 0, 1}, 0.001f, true, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Both forms of the inverse must agree, also on failure. For diag(2, 4, 8) the adjugate
        // diag(32, 16, 8) is divided by the determinant 64; in the second case row two is twice
        // row one, so the determinant is 0 and the adjugate comes back undivided.
        Matrix3 out;
        EXPECT_EQ(c.in.inverse(out, c.tolerance), c.ok);
        expectNear(out, c.out, 1e-6f);
        expectNear(c.in.inverse(c.tolerance), c.out, 1e-6f);
    }
}

TEST(Matrix3, OrthonormalizeAndQdu)
{
    // Works on columns from left to right: (2, 0, 0) gives the x axis, and (1, 3, 0) without its x
    // part gives the y axis. Working on rows would not end at the identity.
    Matrix3 m{2, 1, 0, 0, 3, 0, 0, 0, 4};
    m.orthonormalize();
    expectNear(m, Matrix3::identity);

    // The input equals q times the diagonal of d times a unit upper triangle whose entries above
    // the diagonal are u; the shear of 1 in the first case lands in u.x.
    struct Case { Matrix3 in; Matrix3 q; Vector3 d; Vector3 u; };
    const Case cases[] = {
        {{1, 1, 0, 0, 1, 0, 0, 0, 1}, Matrix3::identity, {1, 1, 1}, {1, 0, 0}},
        // A mirror gives negative scales with a proper rotation.
        {diag(-2, 3, 4), diag(1, -1, -1), {-2, -3, -4}, {0, 0, 0}},
        {diag(2, 3, 4), Matrix3::identity, {2, 3, 4}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix3 q;
        Vector3 d, u;
        c.in.qduDecomposition(q, d, u);
        expectNear(q, c.q);
        expectNear(d, c.d);
        expectNear(u, c.u);
    }
}

TEST(Matrix3, AngleAxisRoundTripAndSpecialCases)
{
    Vector3 axis;
    // Starts at an impossible value, so the zero expected below must really have been written.
    float angle = -1;
    Matrix3::identity.toAngleAxis(axis, angle);
    EXPECT_EQ(axis, Vector3::unitX);
    EXPECT_EQ(angle, 0.0f);

    const float h = 1.0f / std::sqrt(2.0f);
    // At a half turn the matrix is symmetric, so the differences of opposite entries that normally
    // give the axis vanish and it has to come from the diagonal.
    Matrix3 half;
    half.fromAngleAxis({h, h, 0}, Math::pi);
    half.toAngleAxis(axis, angle);
    EXPECT_NEAR(angle, 3.1415927f, 1e-6f);
    expectNear(axis, {0.7071068f, 0.7071068f, 0}, 1e-4f);

    // Half turns about each axis take the branch of their major entry.
    for (const Vector3& a : {Vector3::unitX, Vector3::unitY, Vector3::unitZ, Vector3(0.6f, 0, 0.8f), Vector3(0, 0.8f, 0.6f)}) {
        Matrix3 turn;
        turn.fromAngleAxis(a, Math::pi);
        turn.toAngleAxis(axis, angle);
        // A half turn about an axis and about its negative are the same matrix, so either sign is
        // accepted.
        const float sign = axis.dot(a) < 0 ? -1.0f : 1.0f;
        expectNear(axis * sign, a, 1e-4f);
    }

    Matrix3 r;
    r.fromAngleAxis(Vector3::unitZ, Math::halfPi);
    expectNear(r, {0, -1, 0, 1, 0, 0, 0, 0, 1}, 1e-6f);
    expectNear(r * Vector3::unitX, Vector3::unitY, 1e-6f);
    r.fromAngleAxis(Vector3(1, 2, 2) / 3.0f, 0.8f);
    r.toAngleAxis(axis, angle);
    // Below a half turn the angle settles the sign of the axis, so both can be compared directly.
    EXPECT_NEAR(angle, 0.8f, 1e-5f);
    expectNear(axis, Vector3(1, 2, 2) / 3.0f, 1e-5f);
}

TEST(Matrix3, EulerXYZ)
{
    // With y at 90 degrees, x and z turn about the same line and only their combination survives.
    // It is reported in x with z = 0: 0.3 + 0.7 = 1.0 at +90 degrees and 0.3 - 0.7 = -0.4 at -90.
    struct Case { Vector3 in; Vector3 out; bool unique; };
    const Case cases[] = {
        {{0.3f, 0.5f, 0.7f}, {0.3f, 0.5f, 0.7f}, true},
        {{0.3f, Math::halfPi, 0.7f}, {1.0f, 1.5707964f, 0}, false},
        {{0.3f, -Math::halfPi, 0.7f}, {-0.4f, -1.5707964f, 0}, false},
        {{0, 0, 0}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        Matrix3 m;
        m.fromEulerAnglesXYZ(c.in.x, c.in.y, c.in.z);
        float x, y, z;
        EXPECT_EQ(m.toEulerAnglesXYZ(x, y, z), c.unique);
        expectNear({x, y, z}, c.out, 1e-4f);
    }
    // Entries pushed past +-1 by float error still give finite angles.
    for (const float sine : {1.0000001f, 1.00001f, -1.0000001f, -1.00001f}) {
        // The top right entry is the sine of the y angle, and std::asin gives a not-a-number for
        // arguments beyond +-1.
        Matrix3 m{0, 0, sine, 0, 1, 0, -sine, 0, 0};
        float x, y, z;
        EXPECT_FALSE(m.toEulerAnglesXYZ(x, y, z));
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) << sine;
        EXPECT_NEAR(y, sine > 0 ? Math::halfPi : -Math::halfPi, 1e-6f);
    }
    // The Z rotation applies first to a point.
    Matrix3 m;
    m.fromEulerAnglesXYZ(Math::halfPi, 0, Math::halfPi);
    // Z takes the x axis to y, then X takes y to z. In the opposite order the result would be the
    // y axis.
    expectNear(m * Vector3::unitX, Vector3::unitZ, 1e-6f);
}

TEST(Matrix3, MakeupMatrix)
{
    // Only directions count: the length 3 in the last case has no effect. Opposite vectors have no
    // single turning axis, and the result expected for them is the negated identity, whose
    // determinant is -1.
    struct Case { Vector3 from; Vector3 to; Matrix3 out; };
    const Case cases[] = {
        {Vector3::unitZ, Vector3::unitZ, Matrix3::identity},
        {Vector3::unitZ, Vector3::negativeUnitZ, diag(-1, -1, -1)},
        {{1, 0, 0}, {0, 3, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        Matrix3 m;
        m.makeupMatrix(c.from, c.to);
        expectNear(m, c.out, 1e-6f);
    }
    Matrix3 m;
    m.makeupMatrix({1, 1, 1}, {0, -2, 1});
    expectNear(m * Vector3(1, 1, 1).normalisedCopy(), Vector3(0, -2, 1).normalisedCopy(), 1e-5f);
}

TEST(Matrix4, ProductPointAndInverse)
{
    const Matrix4 t{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    Matrix3 rot;
    rot.fromAngleAxis(Vector3::unitZ, Math::halfPi);
    const Matrix4 r(rot);
    // A * B applies B first.
    expectNear(t.concatenate(r) * Vector3(1, 0, 0), {10, 21, 30}, 1e-5f);
    // The translation comes first, to (10, 20, 30), and the quarter turn then gives (-20, 10, 30).
    expectNear((r * t) * Vector3(0, 0, 0), {-20, 10, 30}, 1e-5f);
    // Projective division.
    const Matrix4 p{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The bottom row makes w = z = 2, so (2, 4, 2) is divided down to (1, 2, 1).
    expectNear(p * Vector3(2, 4, 2), {1, 2, 1});

    const Matrix4 a{2, 0, 1, 3, 1, 3, 0, -1, 0, 1, 4, 2, 0, 0, 0, 1};
    EXPECT_NEAR(a.determinant(), 25.0f, 1e-4f);
    expectNear(a * a.inverse(), Matrix4::identity, 1e-5f);
    expectNear(a.inverse() * a, Matrix4::identity, 1e-5f);
    // The bottom row is not 0, 0, 0, 1, so a shortcut for affine matrices would fail here.
    const Matrix4 g{1, 2, 3, 4, 0, 1, 0, 2, 3, 0, 1, 0, 1, 1, 0, 1};
    expectNear(g * g.inverse(), Matrix4::identity, 1e-5f);
    EXPECT_NEAR(g.determinant(), g.transpose().determinant(), 1e-4f);
    // A singular matrix gives non-finite entries rather than a guess.
    const Matrix4 s{1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    // Row two is twice row one, so the determinant is 0, while the cofactor for this entry is 4:
    // the division gives an infinity.
    EXPECT_FALSE(std::isfinite(s.inverse().m[0][0]));

    EXPECT_TRUE(t.isAffine());
    EXPECT_FALSE(p.isAffine());
}

TEST(Matrix4, Decomposition)
{
    Matrix3 rot;
    rot.fromAngleAxis(Vector3::unitZ, 0.5f);
    Matrix4 m(rot * Matrix3{2, 0, 0, 0, 3, 0, 0, 0, -4});
    m.m[0][3] = 5;
    m.m[1][3] = 6;
    m.m[2][3] = 7;
    Vector3 pos, scale;
    Matrix3 orient;
    m.decomposition(pos, scale, orient);
    EXPECT_EQ(pos, Vector3(5, 6, 7));
    // A mirror is carried by the scale; the orientation stays proper.
    expectNear(scale, {-2, -3, -4}, 1e-5f);
    EXPECT_NEAR(orient.determinant(), 1.0f, 1e-5f);
    // Multiplying the parts together again must act like the input, whichever axes the signs were
    // moved to.
    expectNear(Matrix4(orient * Matrix3{scale.x, 0, 0, 0, scale.y, 0, 0, 0, scale.z}) * Vector3(1, 1, 1),
               Matrix4(rot * Matrix3{2, 0, 0, 0, 3, 0, 0, 0, -4}) * Vector3(1, 1, 1), 1e-5f);
}

TEST(Matrix4, LookAtIgnoresPreviousContent)
{
    const float h = 0.70710677f;
    // The viewing z axis points from target to eye, (h, 0, h). The last column holds minus each
    // axis dotted with the eye: 0, 0 and -(h + h) = -1.4142135.
    const Matrix4 expected{h, 0, -h, 0, 0, 1, 0, 0, h, 0, h, -1.4142135f, 0, 0, 0, 1};
    Matrix4 fresh;
    fresh.lookAt({1, 0, 1}, {0, 0, 0}, {0, 1, 0});
    expectNear(fresh, expected, 1e-5f);
    Matrix4 dirty{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    dirty.lookAt({1, 0, 1}, {0, 0, 0}, {0, 1, 0});
    // Exact equality: any entry that lookAt left unwritten would still be 9.
    EXPECT_EQ(dirty, fresh);
    // The eye maps to the origin and the target lies along -z.
    expectNear(fresh * Vector3(1, 0, 1), Vector3::zero, 1e-5f);
    expectNear(fresh * Vector3(0, 0, 0), {0, 0, -1.4142135f}, 1e-5f);
}

TEST(Matrix4, MatrixHash)
{
    auto only = [](int r, int c, float v) {
        Matrix4 m;
        m.m[r][c] = v;
        return m;
    };
    // Each entry multiplies the running hash by 31 before it is added. Ten entries take part, so
    // the first is multiplied nine times and the last, at row 2, column 3, not at all.
    std::uint64_t pow31 = 1;
    for (int i = 0; i < 9; ++i)
        pow31 *= 31u;
    EXPECT_EQ(Matrix4().matrixHash(1e-6f), 0u);
    // 0x3f800000 is the bit pattern of 1.0f.
    EXPECT_EQ(only(2, 3, 1.0f).matrixHash(1e-6f), 0x3f800000u);
    // The product exceeds 64 bits; both sides wrap in the same way, so they still compare equal.
    EXPECT_EQ(only(0, 0, 1.0f).matrixHash(1e-6f), 0x3f800000ull * pow31);
    // x/y translation and the bottom row take no part; -0 hashes like +0.
    EXPECT_EQ(only(0, 3, 5.0f).matrixHash(1e-6f), 0u);
    EXPECT_EQ(only(1, 3, 5.0f).matrixHash(1e-6f), 0u);
    EXPECT_EQ(only(3, 3, 1.0f).matrixHash(1e-6f), 0u);
    EXPECT_EQ(only(1, 1, -0.0f).matrixHash(1e-6f), 0u);
    // Entries within the tolerance hash alike.
    EXPECT_EQ(only(2, 2, 1.00004f).matrixHash(0.001f), only(2, 2, 0.99996f).matrixHash(0.001f));
    // These differ by ten steps of 0.001. The pair above meets at 1.0 only because entries are
    // rounded to the nearest step; cutting off would put 0.99996 at 0.999.
    EXPECT_NE(only(2, 2, 1.0f).matrixHash(0.001f), only(2, 2, 1.01f).matrixHash(0.001f));
}
