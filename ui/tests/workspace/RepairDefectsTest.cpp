// The repair panel, the part list and the repair view of the real main
// window over defects the real repair worker finds.
#include "DefectCubes.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "WorkerFixture.h"

#include "overlay/RepairModelWgt.h"
#include "task/TaskMgr.h"
#include "back/TextMgr.h"
#include "util/Utils.h"
#include "view/GraphicsScene.h"
#include "view/HoleCallouts.h"
#include "workspace/PartListItem.h"

#include <FontSizeGuard.h>
#include <ModalDriver.h>
#include <graph/DefectOverlay.h>
#include <graph/MeshDefectData.h>
#include <graph/MeshModel.h>
#include <graph/RenderMesh.h>

#include <QEvent>
#include <QFile>
#include <QGraphicsView>
#include <QOpenGLWidget>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using wstest::InMainWindow;

namespace {

using B = SideEditMenu;
using brokenmesh::cubeFaces;
using brokenmesh::Triangle;

QString writeStl(const QString& path, const std::vector<Triangle>& triangles)
{
    return brokenmesh::writeAsciiStl(path.toStdString(), triangles) ? path : QString();
}

// The faces of an OFF file, fanned into triangles and scaled so that the
// longest side is `size` millimetres with the lowest corner at the origin.
std::vector<Triangle> offTriangles(const QString& path, float size)
{
    std::ifstream in(path.toStdString());
    std::string magic;
    std::size_t vertices = 0, faces = 0, edges = 0;
    if (!(in >> magic >> vertices >> faces >> edges) || magic != "OFF")
        return {};
    std::vector<std::array<float, 3>> v(vertices);
    std::array<float, 3> low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (auto& p : v) {
        in >> p[0] >> p[1] >> p[2];
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    }
    const float extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    if (!in || !(extent > 0.0f))
        return {};
    auto placed = [&](std::size_t i) {
        std::array<float, 3> p = v.at(i);
        for (int k = 0; k < 3; ++k)
            p[k] = (p[k] - low[k]) * size / extent;
        return p;
    };
    std::vector<Triangle> out;
    for (std::size_t f = 0; f < faces; ++f) {
        std::size_t n = 0;
        in >> n;
        std::vector<std::size_t> ids(n);
        for (std::size_t& id : ids)
            in >> id;
        if (!in)
            return {};
        for (std::size_t k = 1; k + 1 < n; ++k)
            out.push_back({placed(ids[0]), placed(ids[k]), placed(ids[k + 1])});
    }
    return out;
}

// What a callout box shows in the view's frame: the pixels nearer the text
// colour than the box colour (the text's ink) and those near the box colour.
struct BoxPixels
{
    int ink = 0;
    int fill = 0;
    int all = 0;
};

BoxPixels boxPixels(const QImage& frame, const QRectF& box, double ratio, QColor fill, QColor text)
{
    auto distance = [](QRgb p, const QColor& c) {
        const int r = qRed(p) - c.red(), g = qGreen(p) - c.green(), b = qBlue(p) - c.blue();
        return r * r + g * g + b * b;
    };
    // Inside the rounded corners.
    const QRect pixels = QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect().adjusted(4, 4, -4, -4);
    BoxPixels out;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (!frame.rect().contains(x, y))
                continue;
            const QRgb p = frame.pixel(x, y);
            ++out.all;
            out.ink += distance(p, text) < distance(p, fill) ? 1 : 0;
            out.fill += distance(p, fill) < 40 * 40 ? 1 : 0;
        }
    }
    return out;
}

// Counts the paints of a widget.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Welded by position, as an STL round trip does: the faces, the edges not
// used by exactly two faces, the connected shells, and the enclosed volume.
struct Welded
{
    std::size_t faces = 0;
    std::size_t badEdges = 0;
    std::size_t shells = 0;
    double volume = 0;
};

Welded weldedCheck(const graph::RenderMesh& mesh)
{
    using Key = std::tuple<float, float, float>;
    std::map<std::pair<Key, Key>, int> uses;
    std::map<Key, std::size_t> corner;
    std::vector<std::size_t> parent;
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    Welded w;
    for (std::uint32_t f = 0; f < mesh.facetCount(); ++f) {
        bramesh::Vector3 v[3];
        mesh.getTriangle(f, v[0], v[1], v[2]);
        ++w.faces;
        std::size_t id[3];
        for (int k = 0; k < 3; ++k) {
            const auto [at, added] = corner.emplace(Key{v[k].x, v[k].y, v[k].z}, parent.size());
            if (added)
                parent.push_back(parent.size());
            id[k] = at->second;
        }
        for (int k = 0; k < 3; ++k) {
            parent[root(id[k])] = root(id[(k + 1) % 3]);
            Key a{v[k].x, v[k].y, v[k].z}, b{v[(k + 1) % 3].x, v[(k + 1) % 3].y, v[(k + 1) % 3].z};
            if (b < a)
                std::swap(a, b);
            ++uses[{a, b}];
        }
        const bramesh::Vector3 &a = v[0], &b = v[1], &c = v[2];
        w.volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                     double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                     double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                    6.0;
    }
    for (const auto& [edge, n] : uses)
        w.badEdges += n == 2 ? 0 : 1;
    for (std::size_t i = 0; i < parent.size(); ++i)
        w.shells += root(i) == i ? 1 : 0;
    return w;
}

class RepairDefects : public InMainWindow
{
protected:
    void SetUp() override
    {
        InMainWindow::SetUp();
        panel = window->findChild<RepairModelWgt*>();
        ASSERT_NE(panel, nullptr);
    }
    graph::ModelPtr loadTriangles(const char* name, const std::vector<Triangle>& triangles)
    {
        graph::ModelPtrs models;
        const QString path = writeStl(dir.filePath(QString::fromLatin1(name)), triangles);
        if (path.isEmpty() || wstest::facadeLoad(path, models) != 0 || models.size() != 1)
            return nullptr;
        wstest::view();
        return models.front();
    }
    bool idle()
    {
        return QTest::qWaitFor([&] { return !panel->isOwnTaskRunning() && !TaskMgr::inst().isBusy(); }, 600000);
    }
    bool inspected(const graph::ModelPtr& model)
    {
        return QTest::qWaitFor(
            [&] {
                graph::VdbDiagnoseResult r;
                GraphMgr::inst().getVdbCheckResult(model, r);
                return r.checked && idle();
            },
            600000);
    }
    PartListItem* rowOf(const graph::ModelPtr& model)
    {
        for (PartListItem* row : window->findChildren<PartListItem*>())
            if (row->model == model)
                return row;
        return nullptr;
    }

    // The whole window as the screen shows it, the 3D view included.
    void keepShot(const char* name)
    {
        window->raise();
        if (auto* view = window->findChild<QGraphicsView*>())
            view->viewport()->repaint();
        QCoreApplication::processEvents();
        window->windowHandle()->screen()->grabWindow(window->winId()).save(uitest::artefactPath(name));
    }

    RepairModelWgt* panel = nullptr;
};

} // namespace

// Non-manifold edges and overlapping faces alone need repair: the panel
// counts them, the part list marks the model and both repair buttons work.
TEST_F(RepairDefects, BadEdgesAndOverlapsShowInThePanelAndThePartList)
{
    const auto [repeated, fin, bowtie] = brokenmesh::defectCubes(30, 30);
    struct Case
    {
        const char* name;
        std::vector<Triangle> triangles;
        const char* mark;
        graph::ModelPtr model;
    } cases[] = {
        {"repeated.stl", repeated, ":/side-modelError", nullptr},
        {"fin.stl", fin, ":/side-modelSeriousError", nullptr}, // its free edges make a hole
        {"bowtie.stl", bowtie, ":/side-modelError", nullptr},
    };
    for (Case& c : cases) {
        c.model = loadTriangles(c.name, c.triangles);
        ASSERT_TRUE(c.model) << c.name;
    }
    click(B::BtnRepair);
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    ASSERT_TRUE(panel->isVisible());
    for (const Case& c : cases)
        ASSERT_TRUE(inspected(c.model)) << c.name;
    QCoreApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph::VdbDiagnoseResult r;
        GraphMgr::inst().getVdbCheckResult(c.model, r);
        EXPECT_GE(r.status, 1);
        PartListItem* row = rowOf(c.model);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->checkIcon()->styleSheet().contains(QLatin1String(c.mark)))
            << row->checkIcon()->styleSheet().toStdString();
    }
    // Bad edges: 3 of the repeated face, the fin's shared and two free edges,
    // the bowtie's one; overlaps: the six pairs of the four copies.
    const struct
    {
        int kind;
        int count;
    } rows[] = {{DefectInvertedNormals, 0}, {DefectHoles, 1}, {DefectIntersections, 0},
                {DefectBadEdges, 7},        {DefectOverlaps, 6}};
    for (const auto& k : rows) {
        EXPECT_EQ(panel->row(k.kind)->count(), k.count) << k.kind;
        EXPECT_TRUE(panel->row(k.kind)->isVisible()) << k.kind;
    }
    EXPECT_EQ(panel->row(DefectBadEdges)->nameLabel()->text(), "Bad Edges");
    EXPECT_EQ(panel->row(DefectOverlaps)->nameLabel()->text(), "Overlapped Triangles");
    EXPECT_TRUE(panel->repairAllButton()->isEnabled());
    EXPECT_TRUE(panel->repairSelectedButton()->isEnabled());
    keepShot("workspace-repair-bad-edges-overlaps");

    // The repair takes the repeated faces away; its new inspection finds
    // the cube clean.
    GraphMgr::inst().setPickedModel({cases[0].model});
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->repairSelectedButton()->isEnabled());
    QTest::mouseClick(panel->repairSelectedButton(), Qt::LeftButton);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(GraphMgr::inst().hasPendingRepair(cases[0].model));
    graph::VdbDiagnoseResult r;
    GraphMgr::inst().getVdbCheckResult(cases[0].model, r);
    EXPECT_TRUE(r.checked);
    EXPECT_EQ(r.status, 0) << r.badEdges << " bad edges, " << r.overlaps << " overlaps";
    EXPECT_EQ(r.faces, 12);
    const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(cases[0].model)->getModelMesh();
    ASSERT_TRUE(mesh);
    const Welded welded = weldedCheck(*mesh);
    EXPECT_EQ(welded.faces, 12u);
    EXPECT_EQ(welded.badEdges, 0u);
    EXPECT_NEAR(welded.volume, 1000.0, 1.0); // outward: positive
    EXPECT_EQ(panel->row(DefectOverlaps)->count(), 0);
    EXPECT_FALSE(panel->row(DefectOverlaps)->isVisible());

    // With the defective models gone the two extra rows leave the panel.
    GraphMgr::inst().deleteModelList({cases[0].model, cases[1].model, cases[2].model});
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->row(DefectBadEdges)->isVisible());
    EXPECT_FALSE(panel->row(DefectOverlaps)->isVisible());
    EXPECT_FALSE(panel->repairAllButton()->isEnabled());
}

// The three defect models repaired together from the panel are mended on
// the surface: each kept result, welded by position, is closed with the
// faces, shells and volume of its solids. A voxel rebuild would give
// thousands of faces; two boxes sharing one edge stay two boxes.
TEST_F(RepairDefects, BadEdgesAndOverlapsAreMendedOnTheSurface)
{
    const auto [repeated, fin, bowtie] = brokenmesh::defectCubes(30, 30);
    struct Case
    {
        const char* name;
        std::vector<Triangle> triangles;
        std::size_t faces;
        std::size_t shells;
        double volume;
        graph::ModelPtr model;
    } cases[] = {
        {"repeated.stl", repeated, 12, 1, 1000.0, nullptr},
        {"fin.stl", fin, 12, 1, 1000.0, nullptr},
        {"bowtie.stl", bowtie, 24, 2, 2000.0, nullptr},
    };
    for (Case& c : cases) {
        c.model = loadTriangles(c.name, c.triangles);
        ASSERT_TRUE(c.model) << c.name;
    }
    click(B::BtnRepair);
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    for (const Case& c : cases)
        ASSERT_TRUE(inspected(c.model)) << c.name;
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->repairAllButton()->isEnabled());
    // A refused candidate ends the repair with a message box; the test
    // answers it rather than wait on it.
    const auto refusal = uitest::answerNextModal(QString(), 600000);
    QTest::mouseClick(panel->repairAllButton(), Qt::LeftButton);
    ASSERT_TRUE(idle());
    refusal->disarmed = true;
    ASSERT_FALSE(refusal->seen) << refusal->text.toStdString();
    for (const Case& c : cases)
        ASSERT_TRUE(GraphMgr::inst().hasPendingRepair(c.model)) << c.name;
    ASSERT_TRUE(panel->keepButton()->isVisible() && panel->keepButton()->isEnabled());
    QTest::mouseClick(panel->keepButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(GraphMgr::inst().hasPendingRepair(c.model));
        const auto mesh = std::dynamic_pointer_cast<graph::MeshModel>(c.model)->getModelMesh();
        ASSERT_TRUE(mesh);
        const Welded welded = weldedCheck(*mesh);
        EXPECT_EQ(welded.faces, c.faces);
        EXPECT_EQ(welded.badEdges, 0u);
        EXPECT_EQ(welded.shells, c.shells);
        EXPECT_NEAR(welded.volume, c.volume, 1.0); // outward: positive
        graph::VdbDiagnoseResult r;
        GraphMgr::inst().getVdbCheckResult(c.model, r);
        EXPECT_TRUE(r.checked);
        EXPECT_EQ(r.status, 0) << r.badEdges << " bad edges";
    }
}

// Keeping the repair ends its review: the repaired holes' outlines and their
// "Hole repaired" callouts belong to the review and are gone when the repair
// panel opens again.
TEST_F(RepairDefects, KeptRepairResultsLeaveNoRepairedHolesBehind)
{
    std::vector<Triangle> triangles = cubeFaces(0, 0, 0, 20);
    triangles.erase(triangles.begin() + 2); // half of the top: a hole
    triangles.push_back({{{30, 0, 0}, {34, 0, 0}, {30, 4, 0}}}); // a stray triangle
    const graph::ModelPtr model = loadTriangles("open-with-stray.stl", triangles);
    ASSERT_TRUE(model);
    auto* view = window->findChild<QGraphicsView*>();
    ASSERT_TRUE(view);
    auto annotations = [&](bool repaired) {
        int n = 0;
        for (const graph::HoleAnnotation& a : GraphMgr::inst().holeAnnotations())
            n += a.model == model && a.repaired == repaired ? 1 : 0;
        return n;
    };
    auto meshOf = [&] { return std::dynamic_pointer_cast<graph::MeshModel>(model)->getModelMesh(); };
    auto shownUntil = [&](const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                view->viewport()->update();
                return done();
            },
            600000);
    };

    click(B::BtnRepair);
    ASSERT_TRUE(inspected(model));
    ASSERT_TRUE(shownUntil([&] { return annotations(false) >= 2; })) << "the hole and the stray triangle";
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->repairAllButton()->isEnabled(); }, 600000));
    QTest::mouseClick(panel->repairAllButton(), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(GraphMgr::inst().hasPendingRepair(model));
    ASSERT_TRUE(meshOf()->repairedHoleData());
    ASSERT_TRUE(shownUntil([&] { return annotations(true) > 0; }));
    keepShot("workspace-repair-review-repaired-holes");

    ASSERT_TRUE(panel->keepButton()->isVisible() && panel->keepButton()->isEnabled());
    QTest::mouseClick(panel->keepButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeDefault);
    EXPECT_FALSE(GraphMgr::inst().hasPendingRepair(model));
    EXPECT_FALSE(meshOf()->repairedHoleData());

    PaintCount frames(view->viewport());
    click(B::BtnRepair);
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    ASSERT_TRUE(idle());
    // The clean model is shown again once the faulty-model filter is off.
    if (panel->filterCheckBox()->isChecked())
        panel->filterCheckBox()->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(GraphMgr::inst().isModelShown(model));
    // Frames in the repair view until its overlay has settled (callouts
    // come once the view has been still a moment): nothing of the repair
    // is drawn.
    const int before = frames.paints;
    ASSERT_TRUE(shownUntil([&] { return frames.paints >= before + 3 && !GraphMgr::inst().defectOverlayPending(); }));
    EXPECT_EQ(annotations(true), 0);
    EXPECT_EQ(annotations(false), 0);
    keepShot("workspace-repair-reopened-after-keep");
}

// A scan with well over a hundred holes, in the real view as a user sees it:
// every callout box that the repair view paints carries its text, at each
// font size and for the repaired holes too. The boxes are those the layout
// gives for the frame's own annotations; the frame is read back from the
// view, so the check is on the pixels, not on what the code meant to draw.
TEST_F(RepairDefects, EveryCalloutOnAScanWithManyHolesShowsItsText)
{
    const uitest::FontSizeGuard fontSize;
    const std::vector<Triangle> elephant = offTriangles(wstest::dataFile("off/elephant-with-holes.off"), 80.0f);
    ASSERT_GT(elephant.size(), 4000u);
    const graph::ModelPtr model = loadTriangles("elephant-with-holes.stl", elephant);
    ASSERT_TRUE(model);
    auto* view = window->findChild<QGraphicsView*>();
    auto* gl = window->findChild<QOpenGLWidget*>();
    ASSERT_TRUE(view && gl);
    auto* scene = dynamic_cast<GraphicsScene*>(view->scene());
    ASSERT_TRUE(scene);
    auto settled = [&](bool repaired) {
        return QTest::qWaitFor(
            [&] {
                view->viewport()->update();
                if (GraphMgr::inst().defectOverlayPending())
                    return false;
                int confirmed = 0;
                for (const graph::HoleAnnotation& a : GraphMgr::inst().holeAnnotations())
                    confirmed += a.model == model && a.repaired == repaired && !a.provisional ? 1 : 0;
                return confirmed >= 12;
            },
            600000);
    };
    auto expectTextInEveryBox = [&](const char* what, const char* shot) {
        SCOPED_TRACE(what);
        // As the screen shows it: the view paints its scene through its own
        // painter, which a read of the GL widget's framebuffer leaves out.
        window->raise();
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        const QPoint origin = gl->mapTo(window.get(), QPoint(0, 0));
        const QImage frame = window->windowHandle()
                                 ->screen()
                                 ->grabWindow(window->winId(), origin.x(), origin.y(), gl->width(), gl->height())
                                 .toImage();
        const double s = double(Utils::fontScaleFactor(int(UiStateMgr::inst().fontSize)));
        const QVector<QRectF> obstacles = scene->holeCalloutObstacles();
        const QFont font = calloutFont(gl->font(), s);
        const auto callouts = layoutHoleAnnotations(scene->sceneRect(), s, QFontMetrics(font),
                                                    TextMgr::get(TextId::Holes), GraphMgr::inst().holeAnnotations(),
                                                    obstacles);
        EXPECT_EQ(callouts.size(), 12u);
        const double ratio = frame.devicePixelRatio();
        for (const HoleAnnotationCallout& c : callouts) {
            const bool repaired = c.annotation.repaired;
            const QColor fill(repaired ? "#3bc47d" : "#ffbd3e");
            const QColor text(repaired ? QColor(Qt::white) : QColor("#333333"));
            const BoxPixels p = boxPixels(frame, c.box, ratio, fill, text);
            const QString where = QStringLiteral("%1 at %2,%3 %4x%5")
                                      .arg(c.text)
                                      .arg(c.box.x())
                                      .arg(c.box.y())
                                      .arg(c.box.width())
                                      .arg(c.box.height());
            ASSERT_GT(p.all, 0) << where.toStdString();
            EXPECT_GT(p.fill, p.all / 3) << "no box here: " << where.toStdString();
            // A dozen-pixel font leaves some tens of pixels of ink per word.
            EXPECT_GE(p.ink, 20) << "a box without its text: " << where.toStdString() << ", " << p.ink << " of "
                                 << p.all << " pixels";
        }
        frame.save(uitest::artefactPath(QString::fromLatin1(shot)));
    };

    click(B::BtnRepair);
    ASSERT_EQ(UiStateMgr::inst().uiMode, UiModeRepair);
    ASSERT_TRUE(inspected(model));
    for (const auto& [size, what, shot] :
         {std::tuple{FontSmall, "small font", "workspace-callouts-elephant-small"},
          std::tuple{FontNormal, "normal font", "workspace-callouts-elephant-normal"},
          std::tuple{FontLarge, "large font", "workspace-callouts-elephant-large"}}) {
        UiStateMgr::inst().setFontSize(size, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(settled(false)) << what;
        expectTextInEveryBox(what, shot);
    }

    UiStateMgr::inst().setFontSize(FontSmall, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->repairAllButton()->isEnabled(); }, 600000));
    QTest::mouseClick(panel->repairAllButton(), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(GraphMgr::inst().hasPendingRepair(model));
    ASSERT_TRUE(settled(true));
    expectTextInEveryBox("repaired holes", "workspace-callouts-elephant-repaired");
}
