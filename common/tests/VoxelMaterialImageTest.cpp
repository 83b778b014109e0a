// The layer image files and their list saved onto a file system that really
// runs full: files of a few hundred bytes, small enough to sit whole in the
// save file's buffer until the commit.

#include "common/VoxelMaterialImage.h"

#include <FullDisk.h>

#include <QFile>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QImage stripes(int shift)
{
    QImage image(64, 64, QImage::Format_RGBA8888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, ((x + shift) / 8) % 2 ? qRgba(200, 20, 20, 255) : qRgba(0, 0, 0, 0));
    return image;
}

} // namespace

TEST(VoxelMaterialImage, SavesOnAFullDiskFailAndKeepTheEarlierFile)
{
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    const QString colour = disk.path("color_0.img");
    const QString type = disk.path("tmp_0.img");
    const struct
    {
        const char* name;
        QString file;
        std::function<bool(int)> save; // the n-th save of the file
    } cases[] = {
        {"a layer image", colour, [&](int n) { return graph::saveVoxelMaterialImage(stripes(n), colour); }},
        {"the image list", disk.path("vdb.json"),
         [&](int n) {
             return graph::saveVoxelMaterialImage(stripes(0), type)
                    && graph::saveVoxelResult(disk.path("vdb.json"), {{n, {colour, type}}}, {{n, {0, 0, 64, 64}}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.save(0));
        const QByteArray earlier = readAll(c.file);
        EXPECT_LT(earlier.size(), 8192);
        const QStringList before = disk.entries();
        bool saved = true;
        {
            const auto full = disk.fill();
            saved = c.save(1);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(readAll(c.file), earlier);
        EXPECT_EQ(disk.entries(), before) << "a temporary is left";
        EXPECT_TRUE(c.save(2));
        EXPECT_NE(readAll(c.file), earlier);
    }
}
