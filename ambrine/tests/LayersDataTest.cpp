#include "HashCheckBuf.h"
#include "LayersData.h"
#include "TestShapes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Ambrine;
using namespace Ambrine::test;

namespace {

void fillLayer(layer_data_t& layer, int i)
{
    volume_data_t v;
    part_data_t part;
    poly_data_t outline;
    outline.paths = {square(i * 10, -i, 1000 + i)};
    outline.box = {i, -i, i + 1, 5};
    part.polys.insert(part_poly_type_t::outline, outline);
    part.polys.insert(part_poly_type_t::support, poly_data_t{}); // existing but empty
    v.parts.push_back(part);
    layer.volumes.push_back(v);
    layer.volumes.push_back(volume_data_t{}); // a volume without parts
}

void expectLayer(const layer_data_t& layer, int i)
{
    ASSERT_EQ(layer.volumes.size(), 2u);
    ASSERT_EQ(layer.volumes[0].parts.size(), 1u);
    const part_data_t& part = layer.volumes[0].parts[0];
    EXPECT_EQ(part.polys.at(part_poly_type_t::outline).paths, (Paths{square(i * 10, -i, 1000 + i)}));
    EXPECT_EQ(part.polys.at(part_poly_type_t::outline).box, (AABB2i{i, -i, i + 1, 5}));
    ASSERT_TRUE(part.polys.contains(part_poly_type_t::support));
    EXPECT_TRUE(part.polys.at(part_poly_type_t::support).paths.empty());
    EXPECT_FALSE(part.polys.contains(part_poly_type_t::hollow));
    EXPECT_TRUE(layer.volumes[1].parts.empty());
}

} // namespace

TEST(HashCheckBuf, RoundTripAndErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("abc");
    HashCheckBuf buf;
    buf.dump("abc", 3);
    buf.writeToFile(path);
    EXPECT_EQ(QFileInfo(path).size(), 19);
    HashCheckBuf in;
    in.readFromFile(path);
    char c[4] = {};
    in.load(&c[0], 1);
    in.load(&c[1], 1);
    in.load(&c[2], 1);
    EXPECT_STREQ(c, "abc");
    EXPECT_THROW(in.load(&c[3], 1), std::runtime_error);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(17);
    f.write("X", 1);
    f.close();
    try {
        in.readFromFile(path);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "md5 check error. " + path.toStdString());
    }

    HashCheckBuf empty;
    empty.writeToFile(path);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    in.readFromFile(path);
    in.load(c, 0);
    EXPECT_THROW(in.load(c, 1), std::runtime_error);
}

TEST(LayerFolderClaim, ParallelClaimsDifferAndStaleFolderIsReclaimed)
{
    QTemporaryDir base;
    auto first = std::make_unique<LayerFolderClaim>(base.path());
    LayerFolderClaim second(base.path());
    ASSERT_TRUE(first->isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(first->index(), 0);
    EXPECT_EQ(second.index(), 1);
    QFile stale(first->path() + "/32");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    first.reset(); // the owner dies
    LayerFolderClaim again(base.path());
    EXPECT_EQ(again.index(), 0);
    EXPECT_FALSE(QFile::exists(again.path() + "/32"));
    EXPECT_EQ(QFileInfo(again.path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(LayersData, WindowArithmeticAndInit)
{
    LayersData empty;
    empty.init(0);
    EXPECT_THROW(empty[0], std::logic_error);

    LayersData store;
    store.init(100);
    store.init(7); // ignored
    EXPECT_EQ(store.size(), 100);
    store.set_cached_layer(-5, 3);
    EXPECT_NO_THROW(store[99]); // window [0, 100)
}

TEST(LayersData, EvictsAndReloadsFiveThousandLayers)
{
    LayersData store;
    store.init(5000);
    for (int i = 0; i < 5000; ++i)
        fillLayer(store[i], i);

    store.set_cached_layer(3000, 3010);
    ASSERT_TRUE(store.waitSettled(60000));
    int b = 0, e = 0;
    store.residentWindow(b, e);
    EXPECT_EQ(b, 2000);
    EXPECT_EQ(e, 4016);
    EXPECT_THROW(store[100], std::logic_error);
    EXPECT_TRUE(QFile::exists(LayerFile::get_file_path(0)));
    EXPECT_TRUE(QFile::exists(LayerFile::get_file_path(4992)));
    expectLayer(store[3005], 3005);

    store.set_cached_layer(0, 10);
    for (int i : {0, 15, 16, 999, 1009})
        expectLayer(store[i], i);
    store.set_cached_layer(4990, 5000);
    for (int i : {4000, 4015, 4016, 4999})
        expectLayer(store[i], i);
    ASSERT_TRUE(store.waitSettled(60000));
    EXPECT_FALSE(QFile::exists(LayerFile::get_file_path(4992)));
}

TEST(LayersData, FlippedByteStopsTheStore)
{
    LayersData store;
    store.init(3000);
    for (int i = 0; i < 3000; ++i)
        fillLayer(store[i], i);
    store.set_cached_layer(2900, 2910);
    ASSERT_TRUE(store.waitSettled(60000));
    const QString file = LayerFile::get_file_path(16);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(40);
    char byte = 0;
    f.getChar(&byte);
    f.seek(40);
    f.putChar(static_cast<char>(byte ^ 0x10));
    f.close();
    store.set_cached_layer(0, 10);
    try {
        (void)store[20];
        FAIL();
    } catch (const std::runtime_error& ex) {
        EXPECT_STREQ(ex.what(), "LayersData::operator[], IO thread failed.");
    }
}

TEST(LayerFile, EmptyBlocksAndWidePoints)
{
    std::vector<layer_data_t> layers(16);
    LayerFile::write(layers, 0, 16); // no volumes: an empty file
    EXPECT_EQ(QFileInfo(LayerFile::get_file_path(0)).size(), 0);
    LayerFile::read(layers, 0, 16);
    EXPECT_FALSE(QFile::exists(LayerFile::get_file_path(0)));

    layers[3].volumes.resize(1);
    part_data_t part;
    part.polys.insert(part_poly_type_t::hollow, poly_data_t{{{{0x100000005LL, -0x100000003LL}}}, AABB2i{}});
    layers[3].volumes[0].parts.push_back(part);
    LayerFile::write(layers, 0, 16);
    EXPECT_TRUE(layers[3].volumes[0].parts.empty());
    LayerFile::read(layers, 0, 16);
    const poly_data_t& back = layers[3].volumes[0].parts.at(0).polys.at(part_poly_type_t::hollow);
    EXPECT_EQ(back.paths[0][0], ClipperLib::IntPoint(5, -3)) << "low 32 bits, sign-extended";
    EXPECT_TRUE(back.box.isEmpty());
    EXPECT_FALSE(layers[3].volumes[0].parts[0].polys.contains(part_poly_type_t::outline));
}

TEST(HashCheckBuf, DumpAfterLoadAppends)
{
    HashCheckBuf buf;
    buf.dump("ab", 2);
    char c = 0;
    buf.load(&c, 1);
    buf.dump("c", 1);
    buf.load(&c, 1);
    EXPECT_EQ(c, 'b');
    buf.load(&c, 1);
    EXPECT_EQ(c, 'c');
}

TEST(LayersData, ParallelReadersFollowAMovingWindow)
{
    // No margin: every move of the window evicts and reloads blocks while
    // several threads read the layers inside it.
    LayersData store;
    store.cache_margin = 0;
    const int n = 1200;
    store.init(n);
    for (int i = 0; i < n; ++i)
        fillLayer(store[i], i);
    int bad = 0;
    for (int lo = 0; lo + 40 <= n; lo += 7) {
        store.set_cached_layer(lo, lo + 40);
#pragma omp parallel for reduction(+ : bad)
        for (int i = lo; i < lo + 40; ++i) {
            const layer_data_t& layer = store[i];
            const Paths& p = layer.volumes[0].parts.at(0).polys.at(part_poly_type_t::outline).paths;
            bad += p != Paths{square(i * 10, -i, 1000 + i)};
        }
    }
    EXPECT_EQ(bad, 0);
    store.set_cached_layer(0, 5);
    expectLayer(store[3], 3);
}
