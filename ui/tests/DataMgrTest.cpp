/*
 * Checks the tables DataMgr offers: machines read from an INI file, languages, shortcuts, download
 * log defaults and default materials. The machine and material tests call static functions with
 * their own input, while the singleton tests run isolated with a scratch home and an application.
 * Expected numbers are tied together, since the last channel's width follows from sizeY and the
 * channel count.
 */
#include "back/DataMgr.h"

#include "TestSupport.h"
#include "com/ComTypes.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>

namespace {

using uitest::runIsolated;
using uitest::ScratchHome;

struct MachineCase
{
    const char* name;
    const char* file; // null: no file at all
    float sizeX, sizeY, sizeZ;
    int channelCnt;
    // What is left of sizeY after the other channels, each 17.574 wide. With the defaults this is
    // 120 - 6 * 17.574 = 14.556. It may be negative when the channels reach past the bed, as with
    // eight: 120 - 7 * 17.574 = -3.018.
    float lastChannelWidth;
};

// Returns the path whether or not a file was written, so a null text tests a missing file and ""
// an empty one. The QFile closes when the function returns, which puts the text on disk before
// loadMachines opens it.
QString writeMachineFile(const QTemporaryDir& dir, const char* text)
{
    const QString path = dir.filePath("machine");
    QFile file(path);
    if (text && file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

TEST(DataMgrTest, MachineFileVariants)
{
    // The two kinds of bad value differ. An unreadable size becomes 0 and the rest of the file
    // still counts, while a channel count outside 1 to 12 drops everything. The refused rows carry
    // sizeX=300 to show this: the expected width stays at the default 180.
    const MachineCase cases[] = {
        {"missing file", nullptr, 180, 120, 100, 7, 14.556f},
        {"empty file", "", 180, 120, 100, 7, 14.556f},
        {"only sizeX", "sizeX=200\n", 200, 120, 100, 7, 14.556f},
        {"all keys", "sizeX=250\nsizeY=150.5\nsizeZ=90\nchannelCnt=9\n", 250, 150.5f, 90, 9, 150.5f - 8 * 17.574f},
        {"eight channels overhang", "sizeY=120\nchannelCnt=8\n", 180, 120, 100, 8, -3.018f},
        {"twelve channels", "channelCnt=12\n", 180, 120, 100, 12, 120 - 11 * 17.574f},
        {"one channel", "channelCnt=1\n", 180, 120, 100, 1, 120},
        {"keys in General section", "[General]\nsizeZ=80\n", 180, 120, 80, 7, 14.556f},
        {"keys of another group ignored", "[other]\nsizeX=10\n", 180, 120, 100, 7, 14.556f},
        {"size not a number", "sizeX=wide\n", 0, 120, 100, 7, 14.556f},
        // a channel count the printer layer cannot hold refuses the whole file
        {"thirteen channels", "sizeX=300\nchannelCnt=13\n", 180, 120, 100, 7, 14.556f},
        {"no channels", "sizeX=300\nchannelCnt=0\n", 180, 120, 100, 7, 14.556f},
        {"negative channels", "sizeX=300\nchannelCnt=-2\n", 180, 120, 100, 7, 14.556f},
        {"channels not a number", "sizeX=300\nchannelCnt=many\n", 180, 120, 100, 7, 14.556f},
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps a file written by one row from being found by a row
        // that expects none.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QList<DatMachine> machines = DataMgr::loadMachines(writeMachineFile(dir, c.file));
        ASSERT_EQ(machines.size(), 2);
        // Both entries take the values of the file, including the one for no connected machine.
        for (const DatMachine& m : machines) {
            EXPECT_FLOAT_EQ(m.sizeX, c.sizeX);
            EXPECT_FLOAT_EQ(m.sizeY, c.sizeY);
            EXPECT_FLOAT_EQ(m.sizeZ, c.sizeZ);
            EXPECT_EQ(m.channelCnt, c.channelCnt);
            // The width comes from a float multiplication and subtraction, so it is compared with
            // a tolerance.
            EXPECT_NEAR(m.lastChannelWidth, c.lastChannelWidth, 1e-4);
        }
    }
}

TEST(DataMgrTest, MachineEntries)
{
    QTemporaryDir dir;
    // No file is written, so the entries show the built-in values.
    const QList<DatMachine> machines = DataMgr::loadMachines(writeMachineFile(dir, nullptr));
    ASSERT_EQ(machines.size(), 2);
    const DatMachine& none = machines.at(0);
    EXPECT_EQ(none.id, -1);
    EXPECT_EQ(none.name, "Not Connected");
    EXPECT_EQ(none.nozzleCnt, 768);
    EXPECT_EQ(none.segNozzleCnt, (std::array<int, 3>{256, 256, 256}));
    EXPECT_EQ(none.segGapCnt, (std::array<int, 2>{0, 0}));
    const DatMachine& ts270 = machines.at(1);
    EXPECT_EQ(ts270.id, 4);
    EXPECT_EQ(ts270.name, "TS270");
    EXPECT_EQ(ts270.nozzleCnt, 1320);
    EXPECT_EQ(ts270.segNozzleCnt, (std::array<int, 3>{438, 436, 426}));
    EXPECT_EQ(ts270.segGapCnt, (std::array<int, 2>{2, 2}));
    for (const DatMachine& m : machines) {
        EXPECT_EQ(m.fastAreaWidth, 17.574f);
        EXPECT_EQ(m.channelWidth, 17.574f);
    }
}

TEST(DataMgrTest, TablesOfTheSingleton)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        DataMgr& data = DataMgr::inst();

        // the shipped machine file beside the program holds the defaults
        const QSettings shipped(QCoreApplication::applicationDirPath() + "/machine", QSettings::IniFormat);
        // The comparison covers names, count and order, so a key added to the shipped file fails
        // here until the list is extended.
        EXPECT_EQ(shipped.allKeys(), (QStringList{"channelCnt", "sizeX", "sizeY", "sizeZ"}));
        EXPECT_EQ(DataMgr::machine(4).sizeX, 180.0f);
        EXPECT_EQ(DataMgr::machine(4).channelCnt, 7);
        EXPECT_EQ(DataMgr::machine(-1).name, "Not Connected");
        // Lookup goes by id, not by list position: ids -1 and 4 sit at positions 0 and 1, so 0 is
        // a valid position but an unknown id and must throw.
        EXPECT_THROW(DataMgr::machine(0), std::runtime_error);
        try {
            // EXPECT_THROW checks only the type, so the call is repeated to read the message.
            DataMgr::machine(0);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "invalid machine id");
        }

        // The order counts too, since the loop compares position by position.
        const char* codes[] = {"zh_CN", "en_US", "ja_JP", "ko_KR", "de_DE", "fr_FR", "es_CL", "ru_RU"};
        ASSERT_EQ(data.languages.size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(data.languages.at(i).code, codes[i]);
        EXPECT_EQ(DataMgr::language("es_CL").name, QString::fromUtf8("Español"));
        // The code says es_CL but sorting uses the locale of Spain. The table code is thus a key
        // of its own, and es_ES is refused below.
        EXPECT_EQ(DataMgr::language("es_CL").collator.locale(), QLocale(QLocale::Spanish, QLocale::Spain));
        EXPECT_EQ(DataMgr::language("zh_CN").name, QString::fromUtf8("简体中文"));
        try {
            DataMgr::language("es_ES");
            // Reached only when nothing was thrown; without it a lookup that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "es_ES is not a table code";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "invalid language");
        }

        EXPECT_EQ(DataMgr::appVersion(), "1.7.0");
        EXPECT_TRUE(data.trays.isEmpty());

        const CfgDownloadLog& log = data.downloadLog;
        EXPECT_FALSE(log.regularly);
        // The path starts at the scratch home, so the default follows the home folder in force
        // when DataMgr is built, and it ends in a slash.
        EXPECT_EQ(log.directory, scratch.home() + "/Documents/Tessaro_Log/");
        EXPECT_EQ(log.interval, 7.0f);
        EXPECT_EQ(log.beginTime, QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
        EXPECT_EQ(log.downloadTime, log.beginTime);
        EXPECT_TRUE(log.useCurrentTime);
        EXPECT_EQ(log.mac, "00-00-00-00-00-00");
    });
}

TEST(DataMgrTest, DefaultShortcuts)
{
    runIsolated([] {
        ScratchHome scratch;
        auto app = uitest::makeApp();
        const DatShortcut& s = DataMgr::inst().shortcut;
        // Builds the expected text the way Qt writes it on the running platform, so the checks
        // don't depend on how modifiers are spelled there. As key defaults to 0, a key without
        // modifiers can be passed as the first argument, as for Delete.
        const auto native = [](int modifiers, int key = 0) {
            return QKeySequence(modifiers | key).toString(QKeySequence::NativeText);
        };
        EXPECT_EQ(s.newProj, native((int(Qt::CTRL)), Qt::Key_N));
        EXPECT_EQ(s.saveAs, native((int(Qt::CTRL) | int(Qt::SHIFT)), Qt::Key_S));
        EXPECT_EQ(s.shortcut, native((int(Qt::ALT)), Qt::Key_T));
        EXPECT_EQ(s.move, "Z");
        EXPECT_EQ(s.remove, native(Qt::Key_Delete));
        EXPECT_EQ(s.topView, "1");
        EXPECT_EQ(s.upMove, native((int(Qt::SHIFT)), Qt::Key_Up));
        EXPECT_EQ(s.ungroup, native((int(Qt::SHIFT)), Qt::Key_G));
        EXPECT_EQ(s.hide, native((int(Qt::CTRL)), Qt::Key_W));

        int filled = 0;
        // Walks the table of member pointers and reads each field of s through it. A shortcut that
        // gains or loses its default changes the total of 36.
        for (const DatShortcut::Key& key : DatShortcut::keys())
            filled += (s.*key.member).isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, 36);
        EXPECT_TRUE(s.baseSelection.isEmpty());
        EXPECT_TRUE(s.rename.isEmpty());
        // The positions in the key table are fixed as well: inserting an entry before one of these
        // shifts it and fails the check.
        EXPECT_STREQ(DatShortcut::keys()[27].name, "baseSelection");
        EXPECT_STREQ(DatShortcut::keys()[56].name, "hide");
    });
}

TEST(DataMgrTest, DefaultMaterials)
{
    QVector<com::material_option_t> materials;
    // Machine id -1 has no materials, so the list stays empty; id 4 then adds one.
    DataMgr::defaultMaterials(materials, -1, QString());
    EXPECT_TRUE(materials.isEmpty());

    DataMgr::defaultMaterials(materials, 4, QString());
    ASSERT_EQ(materials.size(), 1);
    const com::material_option_t& m = materials.first();
    EXPECT_EQ(m.code, "ZQ0000");
    EXPECT_EQ(m.name, "Purple");
    ASSERT_EQ(m.precisions.size(), 1);
    const com::precision_option_t& p = m.precisions.first();
    EXPECT_EQ(p.name, "XHD");
    EXPECT_EQ(p.layerText, QString::fromUtf8("7µm"));
    EXPECT_EQ(p.resolution, "720x185x2540");
    // The same 180, 120 and 100 are the default machine sizes, so a change to those needs a look
    // here too.
    EXPECT_EQ(p.volume, "180x120x100 mm");
    EXPECT_EQ(p.dotCnt, 15463);
    EXPECT_EQ(p.blankDotCnt, 610);
    EXPECT_EQ(p.passCnt, 8);
    EXPECT_DOUBLE_EQ(p.layerHeight, 0.007);
    ASSERT_EQ(m.styles.size(), 1);
    EXPECT_EQ(m.styles.first().styleName, "General");
    EXPECT_EQ(m.styles.first().zScaleRatio, 100.0);

    // Starts from a filled list to show what is kept. Three materials shrink to one, the first
    // gets the new code, and its existing precision and style remain with the new ones appended
    // after them, 1 + 1 = 2 each.
    QVector<com::material_option_t> three(3);
    three[0].code = "OLD";
    three[0].precisions.append(com::precision_option_t{});
    three[0].precisions.first().name = "keep";
    three[0].styles.append(com::style_option_t{});
    DataMgr::initTS270Materials(three);
    ASSERT_EQ(three.size(), 1);
    EXPECT_EQ(three[0].code, "ZQ0000");
    ASSERT_EQ(three[0].precisions.size(), 2);
    EXPECT_EQ(three[0].precisions.first().name, "keep");
    EXPECT_EQ(three[0].precisions.last().name, "XHD");
    EXPECT_EQ(three[0].styles.size(), 2);
    EXPECT_EQ(three[0].styles.last().styleName, "General");
}

} // namespace
