// The checked end of a save, for the writers of this group, on a file system
// that really runs full: files of a few hundred bytes to a few KB, small
// enough to sit whole in a device's buffer until the commit.

#include "TestApplication.h"
#include "TestSupport.h"

#include <FullDisk.h>

#include "logging/EventTracker.h"
#include "logging/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray text(char fill, int size) { return QByteArray(size, fill) + '\n'; }

// A QSaveFile as the tree's writers use it: buffered, one write, then the
// checked commit. `error` gets its reason.
bool saveThroughCommit(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        return false;
    }
    return tes::log::commitSaveFile(file, error);
}

} // namespace

TEST(SaveFileCommit, WritersOnAFullDiskFailAndKeepTheEarlierFile)
{
    tes::test::application();
    tes::test::FullDisk disk;
    ASSERT_TRUE(disk.isValid());
    RecordProperty("disk", disk.describe().toStdString());
    const tes::test::EnvVar home("HOME", disk.dir().toStdString());

    struct Case
    {
        const char* name;
        QString file;
        int room;                          // bytes the full disk still takes
        std::function<bool(int)> write;    // the n-th write of the file
        bool saysWhy = false;              // `reason` holds the system's words
    };
    QString reason;
    std::unique_ptr<EventTracker> tracker;
    const QString queue = disk.path("pending-0.json");
    const Case cases[] = {
        {"a buffered save file", "saved.txt", 0,
         [&](int n) { return saveThroughCommit(disk.path("saved.txt"), text(char('a' + n), 600), &reason); }, true},
        {"a buffered save file with room for part of it", "part.txt", 1000,
         [&](int n) { return saveThroughCommit(disk.path("part.txt"), text(char('a' + n), 6000), &reason); }, true},
        {"the event queue", "pending-0.json", 0,
         [&](int) {
             if (!tracker) {
                 QJsonArray events;
                 for (int i = 0; i < 8; ++i)
                     events.append(EventTracker::makeEvent(ModelCheckEvent::InitCheck, {}));
                 QFile seed(queue);
                 seed.open(QIODevice::WriteOnly);
                 seed.write(QJsonDocument(events).toJson(QJsonDocument::Compact));
                 seed.close();
                 tracker = std::make_unique<EventTracker>(queue, QUrl("http://127.0.0.1:9/"), nullptr);
             }
             return tracker->isUsable() && tracker->persist();
         }},
        {"an INI settings file with room for part of it", "settings.ini", 1000,
         [&](int n) {
             QSettings settings(disk.path("settings.ini"), QSettings::IniFormat);
             for (int i = 0; i < 40; ++i)
                 settings.setValue(QStringLiteral("group/key%1").arg(i), QString(100, QChar('a' + n)));
             return tes::log::syncSettingsWhole(settings);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.write(0)) << reason.toStdString();
        const QByteArray earlier = readAll(disk.path(c.file));
        EXPECT_LT(earlier.size(), 8192);
        const QStringList before = disk.entries();
        bool written = true;
        reason.clear();
        {
            const auto full = disk.fill(c.room);
            written = c.write(1);
        }
        EXPECT_FALSE(written);
        if (c.saysWhy) {
            EXPECT_EQ(reason, disk.refusal());
        }
        EXPECT_EQ(readAll(disk.path(c.file)), earlier);
        EXPECT_EQ(disk.entries(), before) << "a temporary is left";
        EXPECT_TRUE(c.write(2)) << reason.toStdString();
    }
}
