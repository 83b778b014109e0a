#pragma once
// The printer simulator program as the printer tests run it: a process of
// its own on 127.0.0.1, seeded from JSON, steered and read through its
// control lines on standard input.

#include "EventWait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace printertest {

class SimProgram
{
public:
    SimProgram() = default;
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;
    ~SimProgram()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts the simulator with the seed and any further options; false
    // (with the reason in `error`) when it does not come up.
    bool start(const QJsonObject& seed, const QStringList& extra = {}, QString* error = nullptr)
    {
        QFile file(m_dir.filePath(QStringLiteral("seed.json")));
        if (!file.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("cannot write the seed"));
        file.write(QJsonDocument(seed).toJson());
        file.close();
        QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), file.fileName(),
                         QStringLiteral("--storage"), storageDir()};
        m_process.start(QStringLiteral(TES_RUNTIME_DIR "/tessaro-printer-sim"), args + extra);
        if (!m_process.waitForReadyRead(20000))
            return fail(error, QString::fromLocal8Bit(m_process.readAllStandardError()));
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("listening 127.0.0.1:"))
            return fail(error, QString::fromLocal8Bit(line));
        m_port = quint16(line.mid(line.lastIndexOf(':') + 1).toUInt());
        return true;
    }

    quint16 port() const { return m_port; }
    // Where completed uploads land, byte for byte.
    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }

    // Sends one control line and returns the simulator's one-line answer.
    QByteArray control(const QByteArray& line)
    {
        m_process.write(line + '\n');
        QByteArray answer;
        for (int i = 0; i < 200 && !answer.endsWith('\n'); ++i) {
            if (!m_process.canReadLine())
                m_process.waitForReadyRead(100);
            answer += m_process.readLine();
        }
        return answer.trimmed();
    }

    QJsonObject state() { return QJsonDocument::fromJson(control("state")).object(); }

    // Sends the answers the hold fault keeps back, once the simulator holds
    // `count` of them (the request may still be on its way when asked).
    bool release(int count = 1)
    {
        const bool held = QTest::qWaitFor([&] { return state().value(QStringLiteral("heldAnswers")).toInt() >= count; }, uitest::kEventWaitMs);
        return held && control("release") == "ok";
    }

    // The requests of one command so far, oldest first.
    QList<QJsonObject> requests(int command)
    {
        QList<QJsonObject> out;
        for (const QJsonValue& r : state().value(QStringLiteral("requests")).toArray())
            if (r.toObject().value(QStringLiteral("command")).toInt() == command)
                out.append(r.toObject().value(QStringLiteral("request")).toObject());
        return out;
    }

    // The queue entries the printer holds under one task name.
    QList<QJsonObject> tasksOf(const QString& modelId)
    {
        QList<QJsonObject> out;
        for (const QJsonValue& v : state().value(QStringLiteral("tasks")).toArray())
            if (v.toObject().value(QStringLiteral("modelId")).toString() == modelId)
                out.append(v.toObject());
        return out;
    }

    // The commands of every request so far, in order.
    QList<int> commands()
    {
        QList<int> out;
        for (const QJsonValue& r : state().value(QStringLiteral("requests")).toArray())
            out.append(r.toObject().value(QStringLiteral("command")).toInt());
        return out;
    }

    // A job added to the queue asks for the name, adds, uploads and then
    // reads the waiting list's first page again, in that order, after
    // `before` requests. Other groups' pages may be read in between.
    void expectAddRoad(int before)
    {
        constexpr int kList = 0x930, kDetails = 0x931, kAdd = 0x932, kPacket = 0x950;
        const QJsonArray all = state().value(QStringLiteral("requests")).toArray();
        QList<int> after;
        int waitingPage = -1;
        for (int i = before; i < all.size(); ++i) {
            const QJsonObject r = all[i].toObject();
            after.append(r.value(QStringLiteral("command")).toInt());
            const QJsonObject request = r.value(QStringLiteral("request")).toObject();
            if (after.last() == kList && request.value(QStringLiteral("taskStatus")).toInt() == 1 &&
                request.value(QStringLiteral("pageNo")).toInt() == 0)
                waitingPage = after.size() - 1;
        }
        const int query = after.indexOf(kDetails);
        const int added = after.indexOf(kAdd);
        const int packet = after.indexOf(kPacket);
        ASSERT_GE(query, 0);
        EXPECT_LT(query, added);
        EXPECT_LT(added, packet);
        EXPECT_GT(waitingPage, after.lastIndexOf(kPacket)) << "no read of the waiting list after the upload";
    }

private:
    static bool fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace printertest
