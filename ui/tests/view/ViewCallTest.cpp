// The gestures as facade calls, read from the recording managers' log: the
// zoom factor of a wheel notch, the pan and orbit arguments, the rectangles,
// the packing-region rules, and the repaints of a pending repair overlay.
#include "FacadeFixture.h"
#include "ViewTestSupport.h"
#include "EventWait.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace viewtest;
using facadetest::managers;

namespace {

// Matches the whole line, so arguments count as well as the name: "mouseScale(400,400,1.1)" is not
// found if the log holds another factor.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with start position 0 can match only at the beginning, which makes this a starts-with
// test. A prefix such as "yaw(" therefore catches the call whatever its arguments are.
bool hasPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Puts each entry on its own line for the failure messages; an empty log gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The button is passed twice, as the one that caused the event and as one now held, which is how
// Qt describes a press.
void press(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    mouse(QEvent::MouseButtonPress, p, b, b, m);
}
// A move is caused by no button; b appears only among the held ones. Leaving it out would turn a
// drag into plain hovering.
void moveTo(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    mouse(QEvent::MouseMove, p, Qt::NoButton, b, m);
}
// The reverse of a press: b caused the event and nothing is held any more.
void release(QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    mouse(QEvent::MouseButtonRelease, p, b, Qt::NoButton, m);
}

} // namespace

// The view is 800 x 600, so a view point (x, y) is (x, 600 - y) for the facade.
TEST(ViewCalls, GestureTable)
{
    shownView();
    auto& log = managers().log;
    // Set once for the whole table; the rows neither change it themselves nor put it back.
    UiStateMgr::inst().setModelEditMode(EditMove, nullptr);
    struct Row
    {
        const char* what;
        // Answers the facade is to give while the row runs, as call name and value. An empty list
        // leaves the log with what resetScript() sets.
        std::vector<std::pair<std::string, int>> script;
        std::function<void()> act;
        std::vector<std::string> expected;  // lines that must be there
        std::vector<std::string> forbidden; // prefixes that must not
    };
    // The numbers follow from the flipped y axis. A wheel at (400, 200) is reported at 600 - 200 =
    // 400, and a notch back gives 1 / 1.1 = 0.909091. Pans name the new point first and the
    // previous one second: moving from (120, 100) to (150, 110) is translate(150,490,120,500). An
    // orbit by 10 pixels right and 5 down gives 10 * 0.2 = 2 for yaw and 5 * 0.2 = 1 for pitch.
    const Row rows[] = {
        {"one wheel notch forward zooms by 1.1", {}, [] { wheel({400, 200}, {0, 120}); },
         {"mouseScale(400,400,1.1)"}, {}},
        {"one notch back", {}, [] { wheel({400, 200}, {0, -120}); }, {"mouseScale(400,400,0.909091)"}, {}},
        {"a horizontal wheel does nothing", {}, [] { wheel({400, 200}, {120, 0}); }, {}, {"mouseScale("}},
        {"a middle drag pans from the previous point",
         {},
         [] { gesture(Qt::MiddleButton, Qt::NoModifier, {{100, 100}, {120, 100}, {150, 110}}); },
         {"translate(120,500,100,500)", "translate(150,490,120,500)"},
         {"yaw("}},
        {"Shift with a right drag pans",
         {},
         [] { gesture(Qt::RightButton, Qt::ShiftModifier, {{100, 100}, {120, 100}}); },
         {"translate(120,500,100,500)"},
         {"yaw("}},
        {"a right drag orbits 0.2 per pixel, pitch following the pointer down",
         {},
         [] { gesture(Qt::RightButton, Qt::NoModifier, {{100, 100}, {110, 105}}); },
         {"yaw(2)", "pitch(1)"},
         {"translate("}},
        {"a rubber band from empty space picks at release",
         {{"pointPick", 0}},
         [] { gesture(Qt::LeftButton, Qt::NoModifier, {{100, 100}, {150, 120}, {200, 150}}); },
         {"rectanglePick(0,100,500,200,450,_)"},
         {"scaleToFitWindow(", "clearPickedModels("}},
        {"an Alt rubber band zooms",
         {},
         [] { gesture(Qt::LeftButton, Qt::AltModifier, {{100, 100}, {150, 120}, {200, 150}}); },
         {"scaleToFitWindow(100,500,200,450)"},
         {"rectanglePick("}},
        {"a Control rubber band back at its start calls nothing",
         {},
         [] { gesture(Qt::LeftButton, Qt::ControlModifier, {{100, 100}, {150, 120}, {100, 100}}); },
         {"setPickMode(1)"},
         {"rectanglePick(", "scaleToFitWindow(", "clearPickedModels("}},
        {"a click on empty space clears", {{"pointPick", 0}},
         [] { gesture(Qt::LeftButton, Qt::NoModifier, {{300, 300}}); }, {"clearPickedModels()"}, {}},
        {"not with Control", {{"pointPick", 0}}, [] { gesture(Qt::LeftButton, Qt::ControlModifier, {{300, 300}}); },
         {"setPickMode(1)"}, {"clearPickedModels("}},
        {"a drag of a picked model passes Shift on",
         {{"getPickedModelCount", 1}},
         [] {
             // Sent by hand because Shift is down only from the second move on. The drag is
             // expected to begin at the first move, (110, 500), not at the press, and the true in
             // dragPickedModel comes from the modifiers of that second move.
             press({100, 100}, Qt::LeftButton);
             moveTo({110, 100}, Qt::LeftButton);
             moveTo({130, 100}, Qt::LeftButton, Qt::ShiftModifier);
             release({130, 100}, Qt::LeftButton, Qt::ShiftModifier);
         },
         {"setPickMode(2)", "beginDragPickedModel(110,500)", "dragPickedModel(130,500,true)", "endDragPickedModel()"},
         {"rectanglePick("}},
        {"with no model picked a drag from a model draws nothing",
         {{"getPickedModelCount", 0}},
         [] { gesture(Qt::LeftButton, Qt::NoModifier, {{100, 100}, {110, 100}, {130, 100}}); },
         {},
         {"beginDragPickedModel(", "rectanglePick("}},
        {"region: Control drag drags the region out and picks at release",
         {{"getPackingRegionType", 4}},
         [] { gesture(Qt::LeftButton, Qt::ControlModifier, {{100, 100}, {150, 120}, {200, 150}}); },
         {"setPickMode(2)", "beginDragPickedModel(100,500)", "setPackingRegionOfScene(_)",
          "dragPickedModel(200,450,false)", "endDragPickedModel()", "rectanglePick(0,100,500,200,450,_)"},
         {}},
        {"region: a right drag does not orbit",
         {{"getPackingRegionType", 4}},
         [] { gesture(Qt::RightButton, Qt::NoModifier, {{100, 100}, {110, 105}}); },
         {},
         {"yaw(", "pitch("}},
        {"region: Shift right drag still pans",
         {{"getPackingRegionType", 4}},
         [] { gesture(Qt::RightButton, Qt::ShiftModifier, {{100, 100}, {120, 100}}); },
         {"translate(120,500,100,500)"},
         {"yaw("}},
        {"region: no model drag",
         {{"getPackingRegionType", 4}, {"getPickedModelCount", 1}},
         [] { gesture(Qt::LeftButton, Qt::NoModifier, {{100, 100}, {110, 100}, {130, 100}}); },
         {},
         {"beginDragPickedModel("}},
    };
    for (const Row& row : rows) {
        // Drops the answers of the row before, so that a scripted region type or picked count
        // cannot leak into a row that does not name it.
        log.resetScript();
        for (const auto& [name, value] : row.script)
            log.script(name, value);
        // Work still queued from the previous row runs now, so that its facade calls land in the
        // log before it is emptied.
        QCoreApplication::processEvents();
        // The result is thrown away on purpose: taking empties the log, and the next take holds
        // only what came after this point.
        log.take();
        row.act();
        const std::vector<std::string> lines = log.take();
        // The order of the calls is not compared, and a call that is neither expected nor
        // forbidden passes. EXPECT lets the remaining rows run after a failure.
        for (const std::string& e : row.expected)
            EXPECT_TRUE(has(lines, e)) << row.what << ": no " << e << " in\n" << joined(lines);
        for (const std::string& f : row.forbidden)
            EXPECT_FALSE(hasPrefix(lines, f)) << row.what << ": " << f << " in\n" << joined(lines);
    }
    // The managers are shared by the tests of the process, so the last row's region type 4 and
    // picked count 1 must not stay behind.
    log.resetScript();
}

// Repaints must keep coming only when both conditions hold, so the two other cases each take one
// of them away. The paint counter of the view is the evidence, not the facade log.
TEST(ViewCalls, PendingRepairOverlayRepaintsEveryTick)
{
    GraphicsView& view = shownView();
    auto& log = managers().log;
    log.resetScript();
    struct Case
    {
        const char* what;
        UiMode mode;
        bool pending;
        bool ticks; // repaints keep coming; else at most one in 400 ms
    } cases[] = {
        {"repair mode, overlay pending", UiModeRepair, true, true},
        {"repair mode, overlay done", UiModeRepair, false, false},
        {"default mode, overlay pending", UiModeDefault, true, false},
    };
    for (const Case& c : cases) {
        UiStateMgr::inst().uiMode = c.mode; // the mode alone, without the scene effects
        log.script("defectOverlayPending", c.pending);
        // Lets repaints caused by the previous case or by the switch itself die down before the
        // starting count is read.
        QTest::qWait(100);
        // The counter keeps running across the cases, so only the difference from here counts: 12
        // paints before and 15 later are three.
        const int before = theView().counter.paints;
        if (c.ticks) {
            // However slowly a loaded machine paints, the ticks go on.
            EXPECT_TRUE(QTest::qWaitFor([&] { return theView().counter.paints - before >= 3; }, uitest::kEventWaitMs)) << c.what;
        } else {
            // Showing that nothing happens needs the full time, whereas the waiting branch above
            // ends as soon as three paints are in. One paint is tolerated, since a single repaint
            // is not yet a series.
            QTest::qWait(400);
            EXPECT_LE(theView().counter.paints - before, 1) << c.what;
        }
    }
    // The mode lives in a singleton and would otherwise reach the tests that run later.
    UiStateMgr::inst().uiMode = UiModeDefault;
    log.resetScript();
    (void)view;
}
