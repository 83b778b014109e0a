/*
 * Exercises the pixel blocks used for rotated error diffusion: cutting a block out of a raster,
 * rotating it there and back, moving the inks found back onto the target pixels, and writing the
 * block to the raster. Blocks are row-major with five floats per pixel, and a part id of -1 marks
 * a cell that no source pixel reached. The steps are tested separately on small grids whose sizes
 * and counts can be worked out by hand.
 */
#include "color/ErrorSufaceDiffusion.h"
#include "color/RotationSampler.h"

#include <gtest/gtest.h>

using namespace Ambrine;
using ESD = ErrorSufaceDiffusion;

namespace {

ImageBlock blockOf(int w, int h, uint8_t material)
{
    ImageBlock b;
    b.width = w;
    b.height = h;
    // Neither the value 10 nor the part id 0 equals the fill (255 and -1), so filled cells stand
    // out after a rotation.
    b.values.assign(size_t(w * h * 5), 10.0f);
    b.materials.assign(size_t(w * h), material);
    b.partIds.assign(size_t(w * h), 0);
    return b;
}

int sources(const ImageBlock& b)
{
    int n = 0;
    // The comparison adds 1 for each cell that has a source.
    for (int32_t id : b.partIds)
        n += id != -1;
    return n;
}

} // namespace

TEST(BlockRotationTest, RotatedSizesAndFill)
{
    const ImageBlock one = ESD::rotateBlockNearest(blockOf(1, 1, 255), 30, 255.0f);
    // The side is cos 30 + sin 30 = 1.37, rounded up to 2. None of the four cells samples the
    // single source pixel, so the block is all fill, and rotating it back still gives fill.
    EXPECT_EQ(one.width, 2);
    EXPECT_EQ(one.height, 2);
    EXPECT_EQ(sources(one), 0);
    const ImageBlock back = ESD::rotateBackAndCrop(one, 30, 1, 1, 0, 0, 255.0f);
    EXPECT_EQ(back.width, 1);
    EXPECT_EQ(back.materials[0], 0);

    // Four source pixels give five cells, since nearest sampling may read the same pixel twice.
    EXPECT_EQ(sources(ESD::rotateBlockNearest(blockOf(2, 2, 255), 30, 255.0f)), 5);

    const ImageBlock r45 = ESD::rotateBlockNearest(blockOf(10, 10, 255), 45, 255.0f);
    // 10 * (cos 45 + sin 45) = 14.14, rounded up. The corner lies outside the rotated square and
    // so holds the fill: 255 in the values, material 0 and part id -1.
    EXPECT_EQ(r45.width, 15);
    EXPECT_EQ(r45.height, 15);
    EXPECT_EQ(r45.values[0], 255.0f);
    EXPECT_EQ(r45.materials[0], 0);
    EXPECT_EQ(r45.partIds[0], -1);

    const ImageBlock r200 = ESD::rotateBlockNearest(blockOf(10, 10, 255), 200, 255.0f);
    EXPECT_EQ(r200.width, 13);
    int fullW = 0, fullH = 0;
    // enclosingSize takes radians, while the rotate calls take degrees. Going back, the side of 13
    // grows again: 13 * 1.28 = 16.66, rounded up to 17.
    ESD::enclosingSize(13, 13, -200.0f * 3.14159274f / 180.0f, fullW, fullH);
    EXPECT_EQ(fullW, 17);
    EXPECT_EQ(fullH, 17);
    // The back rotation is cropped at its centre: offset 4, 4 here.
    EXPECT_EQ(detail::cropOffset(fullW, 10), 4);
    EXPECT_EQ(detail::cropOffset(fullH, 10), 4);
    const ImageBlock cropped = ESD::rotateBackAndCrop(r200, 200, 10, 10, 3, 4, 255.0f);
    EXPECT_EQ(cropped.width, 10);
    EXPECT_EQ(cropped.originX, 3);
    EXPECT_GT(sources(cropped), 80); // most cells find their way back
}

// Crop offsets centre the crop, are never negative and never run past the
// full size.
TEST(BlockRotationTest, CropOffsets)
{
    struct Case { int full, size, offset; };
    // For 17 and 10 the spare 7 cells are halved and rounded up to 4, so the crop covers cells 4
    // to 13. When the crop is larger than the full size, as in 9 and 10, the offset stays 0.
    const Case cases[] = {{17, 10, 4}, {18, 10, 4}, {20, 10, 5}, {10, 10, 0}, {9, 10, 0}, {1, 1, 0}, {3, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(detail::cropOffset(c.full, c.size), c.offset) << c.full << " " << c.size;
}

TEST(BlockRotationTest, NearestInkMatching)
{
    // Targets of material 255 in O; inks of R at chosen cells.
    ImageBlock o = blockOf(12, 12, 255);
    ImageBlock r = blockOf(12, 12, 0);
    const auto ink = [&](int x, int y, uint8_t m) { r.materials[size_t(y * 12 + x)] = m; };
    ink(2, 2, material::Magenta); // the target at (2, 2) has its own ink
    ink(10, 0, material::Black);  // exactly 5 away from (10, 5): still a candidate
    o.materials[size_t(1 * 12 + 1)] = material::Support; // not a target: left alone
    // The first block is changed in place; the second supplies the inks.
    ESD::assignNearestInk(o, r);
    EXPECT_EQ(o.materials[size_t(2 * 12 + 2)], material::Magenta);
    EXPECT_EQ(o.materials[size_t(1 * 12 + 1)], material::Support);
    // Black stays at (10, 0): the target there is at distance 0 and beats the one 5 away.
    EXPECT_EQ(o.materials[size_t(0 * 12 + 10)], material::Black);
    int inks = 0, whites = 0;
    for (int i = 0; i < 144; ++i) {
        inks += o.materials[size_t(i)] == material::Magenta || o.materials[size_t(i)] == material::Black;
        if (o.materials[size_t(i)] == material::White) {
            ++whites;
            // A target left without ink turns white: the fifth value is full and the first is
            // cleared.
            EXPECT_EQ(o.values[size_t(i) * 5 + 4], 255.0f);
            EXPECT_EQ(o.values[size_t(i) * 5], 0.0f);
        }
    }
    EXPECT_EQ(inks, 2) << "every ink lands on at most one pixel";
    // 144 cells less the support cell leave 143 targets, and two of them got ink.
    EXPECT_EQ(whites, 141);

    // Distance exactly 25 is a candidate, 26 is not.
    ImageBlock o2 = blockOf(8, 8, 0), r2 = blockOf(8, 8, 0);
    o2.materials[size_t(5 * 8 + 0)] = 255; // (0, 5): 5 from (0, 0)
    o2.materials[size_t(5 * 8 + 7)] = 255; // (7, 5): sqrt(26) from (6, 0)
    r2.materials[0] = material::Cyan;
    r2.materials[6] = material::Yellow;
    ESD::assignNearestInk(o2, r2);
    EXPECT_EQ(o2.materials[size_t(5 * 8 + 0)], material::Cyan);
    EXPECT_EQ(o2.materials[size_t(5 * 8 + 7)], material::White);

    // Two targets compete for one source at the same distance: row-major first wins.
    ImageBlock o3 = blockOf(5, 5, 0), r3 = blockOf(5, 5, 0);
    o3.materials[size_t(2 * 5 + 1)] = 255;
    o3.materials[size_t(2 * 5 + 3)] = 255;
    r3.materials[size_t(2 * 5 + 2)] = material::Black;
    ESD::assignNearestInk(o3, r3);
    EXPECT_EQ(o3.materials[size_t(2 * 5 + 1)], material::Black);
    // The only source is spent, so the second target goes white even though it is just 1 away.
    EXPECT_EQ(o3.materials[size_t(2 * 5 + 3)], material::White);

    // No targets: unchanged.
    ImageBlock o4 = blockOf(3, 3, 0), r4 = blockOf(3, 3, material::Cyan);
    ESD::assignNearestInk(o4, r4);
    // Cyan lies under each cell here, yet material 0 is not a target and takes no ink.
    EXPECT_EQ(o4.materials, std::vector<uint8_t>(9, 0));
}

TEST(BlockRotationTest, ExtractAndWriteBack)
{
    PixelRaster raster(6 * 4);
    // Each pixel's index doubles as its material, part id and third value, so a copied cell tells
    // where it came from.
    for (int i = 0; i < 24; ++i) {
        raster[size_t(i)].x = i % 6;
        raster[size_t(i)].y = i / 6;
        raster[size_t(i)].material = uint8_t(i);
        raster[size_t(i)].partIdx = i;
        raster[size_t(i)].values[2] = float(i);
    }
    // The rectangle gives both corners inclusively: x 2 to 4 and y 1 to 2 make 3 x 2 cells. The
    // first is pixel 1 * 6 + 2 = 8 and the last is 2 * 6 + 4 = 16.
    ImageBlock b = ESD::extractBlock(raster, 6, {2, 1, 4, 2});
    ASSERT_EQ(b.width, 3);
    ASSERT_EQ(b.height, 2);
    EXPECT_EQ(b.materials[0], 8);
    EXPECT_EQ(b.partIds[5], 16);
    EXPECT_EQ(b.values[5 * 5 + 2], 16.0f);
    b.materials[0] = material::White;
    // No position is passed, so the block itself must carry its origin. Pixel 7, just left of the
    // rectangle, has to stay as it was.
    ESD::writeBlockToPixels(b, raster, 6);
    EXPECT_EQ(raster[8].material, material::White);
    EXPECT_EQ(raster[7].material, 7);
}
