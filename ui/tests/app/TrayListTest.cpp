// The tray list over the real scene: cards built from the facade's trays
// after a finished thumbnail render, their places, the add and delete rules
// and renaming.

#include "AppTestSupport.h"

#include "overlay/TrayWgt.h"
#include "EventWait.h"

#include <ModalDriver.h>

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <graph/SupportBoundary.h>

namespace {

// Drives a TrayWgt against the real GraphMgr and checks that its cards agree with the trays held
// there. A change made through a button or an action reaches the cards only with the next frame,
// so the tests act, call render() and then read items() afresh; card pointers from before a
// rebuild should not be reused. Positions are read back from the grid layout, and renames go
// through the card's own edit field.
class TrayList : public apptest::SceneTest
{
protected:
    void SetUp() override
    {
        apptest::SceneTest::SetUp();
        list = std::make_unique<TrayWgt>(nullptr);
        // Wide enough for two cards of 124 (248) but not for three (372), which fixes the
        // two-column places the tests expect.
        list->setFixedWidth(340);
        list->show();
        ASSERT_TRUE(uitest::waitExposed(list.get()));
        render();
    }
    void TearDown() override { list.reset(); }
    // The facade renders the requested thumbnails during its next frame.
    void render()
    {
        apptest::view();
        GraphMgr::inst().render(graph::SupportBoundary{}, 0.0f, false);
        // Delivers what the frame left queued, so that callers find the rebuilt cards in items().
        QCoreApplication::processEvents();
    }
    // Gives the place as (column, row), in the x, y order of QPoint, or (-1, -1) for a widget that
    // is not in the grid.
    QPoint cell(QWidget* w)
    {
        int row = -1, column = -1, rs = 0, cs = 0;
        const int index = list->grid()->indexOf(w);
        if (index >= 0)
            list->grid()->getItemPosition(index, &row, &column, &rs, &cs);
        return QPoint(column, row);
    }
    // setText() does not emit editingFinished, so it is emitted by hand. The call is direct: a box
    // opened by the handler blocks here until it is closed.
    void rename(TrayWgtItem* item, const QString& text)
    {
        item->nameEdit()->setText(text);
        emit item->nameEdit()->editingFinished();
    }
    std::unique_ptr<TrayWgt> list;
};

} // namespace

TEST_F(TrayList, CardsRowsAndTheAddButton)
{
    GraphMgr& g = GraphMgr::inst();
    ASSERT_EQ(list->items().size(), 1);
    TrayWgtItem* first = list->items().first();
    EXPECT_EQ(first->size(), QSize(124, 124));
    EXPECT_EQ(first->thumbnail()->size(), QSize(120, 80));
    EXPECT_EQ(first->nameEdit()->size(), QSize(120, 40));
    EXPECT_TRUE(first->info().current);
    // The only tray cannot be deleted; with three trays the action is enabled.
    EXPECT_FALSE(first->deleteAction()->isEnabled());
    EXPECT_EQ(cell(list->addButton()), QPoint(1, 0));

    list->addButton()->click();
    render();
    ASSERT_EQ(list->items().size(), 2);
    // Cards fill the rows from the left and the button takes the next free cell: with two cards it
    // has index 2, so column 2 % 2 = 0 and row 2 / 2 = 1.
    EXPECT_EQ(cell(list->addButton()), QPoint(0, 1));
    list->addButton()->click();
    render();
    ASSERT_EQ(list->items().size(), 3);
    EXPECT_EQ(cell(list->items()[2]), QPoint(0, 1));
    EXPECT_EQ(cell(list->addButton()), QPoint(1, 1));
    EXPECT_TRUE(list->items()[1]->deleteAction()->isEnabled());

    // A click makes a tray current; the cards follow.
    QTest::mouseClick(list->items()[1]->thumbnail(), Qt::LeftButton);
    EXPECT_TRUE(g.isCurrentTray(list->items()[1]->info().tray));
    EXPECT_TRUE(list->items()[1]->info().current);
    EXPECT_FALSE(list->items()[0]->info().current);
    EXPECT_EQ(list->items()[1]->fillColour(), QColor(QStringLiteral("#00a0e9")));

    // Deleting removes that tray; the list rebuilds at the next render.
    const graph::TrayPtr doomed = list->items()[2]->info().tray;
    list->items()[2]->deleteAction()->trigger();
    render();
    ASSERT_EQ(list->items().size(), 2);
    EXPECT_EQ(g.getTrayCnt(), 2);
    for (TrayWgtItem* item : list->items())
        EXPECT_NE(item->info().tray, doomed);
}

TEST_F(TrayList, ThumbnailsCarryTheModelCount)
{
    graph::ModelPtrs a, b;
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/box.stl"), a), 0);
    ASSERT_EQ(apptest::load(dataFile("stl/prusa-shapes/pyramid.stl"), b), 0);
    emit GraphMgr::inst().trayModelChanged();
    render();
    ASSERT_EQ(list->items().size(), 1);
    // A label without a picture gives a null image, which is ruled out before its pixels are read.
    const QImage thumb = list->items().first()->thumbnail()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(thumb.isNull());
    // The badge's grey band at the bottom right.
    EXPECT_NE(thumb.pixel(thumb.width() - 40, thumb.height() - 2), thumb.pixel(10, 10));
    uitest::saveArtefact(list.get(), QStringLiteral("app-tray-list"));
}

TEST_F(TrayList, RenameRules)
{
    GraphMgr& g = GraphMgr::inst();
    list->addButton()->click();
    render();
    ASSERT_EQ(list->items().size(), 2);
    TrayWgtItem* item = list->items()[0];
    const std::string other = g.getTrayName(list->items()[1]->info().tray);

    rename(item, QStringLiteral("  Box(3) "));
    EXPECT_EQ(QString::fromStdString(g.getTrayName(item->info().tray)), QStringLiteral("Box(3)"));
    EXPECT_EQ(item->info().name, QStringLiteral("Box(3)"));
    rename(item, QStringLiteral("Plate"));
    // Only the first five characters are compared, so anything appended to the name is accepted;
    // plate then keeps the full stored name for the checks that follow.
    EXPECT_EQ(QString::fromStdString(g.getTrayName(item->info().tray)).left(5), QStringLiteral("Plate"));
    const QString plate = item->info().name;
    // Another tray's name is refused; the field shows the stored name.
    QString seenText;
    // The rename below does not return while the refusal box is open. The timer queued beforehand
    // fires in the box's own event loop, reads the text and presses OK, so seenText is filled when
    // rename() comes back.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != nullptr; }, uitest::kEventWaitMs));
        if (QWidget* box = QApplication::activeModalWidget()) {
            seenText = uitest::dialogText(box);
            uitest::clickButton(box, QStringLiteral("OK"));
        }
    });
    rename(item, QString::fromStdString(other));
    EXPECT_EQ(seenText, QStringLiteral("Same tray name exists!"));
    EXPECT_EQ(item->info().name, plate);
    EXPECT_EQ(item->nameEdit()->text(), plate);
    // Its own name and an empty name change nothing, silently.
    rename(item, plate);
    EXPECT_EQ(item->info().name, plate);
    // Surrounding blanks are trimmed, as with "  Box(3) " above, so this counts as an empty name.
    rename(item, QStringLiteral("   "));
    EXPECT_EQ(item->nameEdit()->toolTip(), plate);

    int n = -1;
    struct Row
    {
        const char* text;
        bool numbered;
        int number;
    };
    for (const Row row : {Row{"Box(3)", true, 3}, Row{"Box()", false, 0}, Row{"Box(x)", false, 0},
                          Row{"Box(12)", true, 12}, Row{"(7)", true, 7}, Row{"Box(3", false, 0}}) {
        // Reset for each row, so that a number left by an earlier row, such as the 12 before
        // "(7)", cannot pass for a fresh result.
        n = -1;
        // The name has to end in digits enclosed by both parentheses. Text before them is
        // optional, as "(7)" shows, while "Box()" and "Box(3" are refused.
        EXPECT_EQ(TrayWgtItem::endsWithNumberInParentheses(QString::fromLatin1(row.text), n), row.numbered) << row.text;
        if (row.numbered) {
            EXPECT_EQ(n, row.number) << row.text;
        }
    }
}
