/*
 * Pins what freshly built records hold before anything fills them, and the numeric values of some
 * command and size constants.
 */
#include <com/ComTypes.h>

#include <gtest/gtest.h>

namespace {

TEST(ComTypes, NewRecordsHoldTheDefaultsReadersRelyOn)
{
    com::material_t box;
    EXPECT_EQ(box.physicsIndex, -1);  // an absent ink channel, not channel 0
    com::print_file_info_t info;
    EXPECT_TRUE(info.image.isNull());
    EXPECT_FALSE(info.startTime.isValid());
    EXPECT_TRUE(info.inkUsage.isEmpty());
    com::material_option_t option;
    EXPECT_TRUE(option.precisions.isEmpty());
    EXPECT_EQ(option.extra[0], 0.0);
    com::send_file_info_t file;
    EXPECT_EQ(file.name[0], '\0');
}

TEST(ComTypes, UploadLimitFollowsTheSixteenBitPacketCounter)
{
    // 65535 packets, the most a sixteen-bit counter can number, times 1200 bytes each.
    EXPECT_EQ(com::kMaxUploadBytes, 78642000);
    EXPECT_EQ(com::KW_FILE_PACKET, 2384u);
    EXPECT_EQ(com::KW_GET_STATUS, 2306u);
    EXPECT_EQ(com::KW_GET_PRECISIONS, 2370u);
}

} // namespace
