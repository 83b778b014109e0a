#pragma once

// The dialogs' tests: each scenario runs in a process of its own (the
// managers are singletons) with a private home whose settings file the
// scenario writes before the first manager is made, and reads back after.

#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace dialogtest {

// The private home of this process.
uitest::ScratchHome& scratch();

// An English settings file, medium font size, plus the extra lines.
inline bool writeConfig(const QByteArray& extraGeneral = QByteArray(), const QByteArray& extraGroups = QByteArray())
{
    return scratch().writeConfig("version=tesx1.0\n[general_]\nlanguage=en_US\nfontSize=1\n" + extraGeneral +
                                 extraGroups);
}

inline QVariant stored(const QString& key)
{
    return QSettings(scratch().configPath(), QSettings::IniFormat).value(key);
}

inline QByteArray configBytes()
{
    QFile file(scratch().configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the files QDesktopServices is asked to open.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// Counts the shortcut-change notices (QEvent::User) the application gets.
class UserEventCounter : public QObject
{
public:
    int count = 0;
    // What the settings file held for this key when the notice arrived.
    QString keyAtNotice;
    QString valueAtNotice;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace dialogtest
