#include "WorkspaceFixture.h"
#include "EventWait.h"

#include <bramesh/Matrix4.h>
#include <bramesh/SlcParser.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <array>

namespace wstest {

ViewContext& view()
{
    static ViewContext* v = new ViewContext();
    return v->use();
}

void resetScene()
{
    view();
    GraphMgr& g = GraphMgr::inst();
    g.newProj();
    g.projNewTrays("Tray");
    g.setViewport(0, 0, 640, 480);
    QCoreApplication::processEvents();
}

QString writeBox(const QString& path, float sx, float sy, float sz, float x0, float y0, float z0)
{
    const float v[8][3] = {{x0, y0, z0},           {x0 + sx, y0, z0},           {x0 + sx, y0 + sy, z0},
                           {x0, y0 + sy, z0},      {x0, y0, z0 + sz},           {x0 + sx, y0, z0 + sz},
                           {x0 + sx, y0 + sy, z0 + sz}, {x0, y0 + sy, z0 + sz}};
    const std::array<std::array<int, 3>, 12> f{{{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                                {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}}};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QByteArray(80, '\0'));
    const quint32 count = quint32(f.size());
    file.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : f) {
        const float normal[3] = {0, 0, 0};
        file.write(reinterpret_cast<const char*>(normal), 12);
        for (int k = 0; k < 3; ++k)
            file.write(reinterpret_cast<const char*>(v[t[std::size_t(k)]]), 12);
        const quint16 attr = 0;
        file.write(reinterpret_cast<const char*>(&attr), 2);
    }
    return path;
}

QString writeSlc(const QString& path, float side, int layers, float thickness)
{
    bramesh::slc_data_t data;
    data.minZ = 0.0f;
    data.thickness = thickness;
    for (int i = 0; i < layers; ++i) {
        bramesh::SlcContour square{{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        data.layers.push_back(bramesh::SlcLayer{square});
    }
    const int code = bramesh::SlcParser::saveSlc(path.toStdString(), data, bramesh::Matrix4::identity, nullptr, nullptr);
    return code == 0 ? path : QString();
}

int facadeLoad(const QString& path, graph::ModelPtrs& models, bool autoLayout)
{
    int code = -1;
    QSignalSpy counted(&GraphMgr::inst(), &GraphMgr::modelCountChanged);
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { code = GraphMgr::inst().loadModel(path, models, autoLayout, false, nullptr, nullptr); }));
    worker->start();
    if (!QTest::qWaitFor([&] { return worker->isFinished(); }, 60000))
        return -2;
    if (code == 0 && !QTest::qWaitFor([&] { return counted.count() > 0; }, uitest::kEventWaitMs))
        return -3;
    return code;
}

bool renderUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        view();
        GraphMgr::inst().render(graph::SupportBoundary{}, 0.0f, false);
        QTest::qWait(20);
    }
    return true;
}

QString dataFile(const char* relative)
{
    return QStringLiteral(TES_TEST_DATA_DIR "/") + QString::fromLatin1(relative);
}

} // namespace wstest
