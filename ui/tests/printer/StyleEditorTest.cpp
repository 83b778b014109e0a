// The print style editor over the UI state's styles, sending to a simulated
// printer on OK.
#include "LinkSupport.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "core/UiStateMgr.h"
#include "printer/StyleDlg.h"
#include "EventWait.h"

#include <comsim/PrinterSim.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QPointer>

namespace {

// Only id, name and x must be given; y and z fall back to 100, so style(2, "Style1", 200) is
// 200/100/100. The braces fill the struct by position, so this relies on the field order of
// style_option_t.
com::style_option_t style(int id, const char* name, double x, double y = 100, double z = 100)
{
    return com::style_option_t{id, name, x, y, z};
}

// Each test gets a fresh dialog over three styles placed in UiStateMgr. That instance is shared by
// the whole program, so TearDown empties it again to keep one test's styles out of the next.
class StyleEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::material_option_t option;
        option.code = "ZQ0000";
        // Style1's x of 200 lies above what the spin box accepts, which the clamping test relies
        // on. Style0 has three different ratios, so mixed-up axes would show.
        option.styles = {style(1, "Style0", 120, 100, 80), style(2, "Style1", 200), style(3, "Style2", 100)};
        UiStateMgr::inst().materials = {option};
        UiStateMgr::inst().materialIndex = 0;
        m_dialog = new StyleDlg(nullptr);
        m_dialog->show();
    }
    void TearDown() override
    {
        // Null when the test has already closed the dialog and its deletion has run.
        if (m_dialog)
            m_dialog->close();
        UiStateMgr::inst().materials.clear();
        UiStateMgr::inst().materialIndex = -1;
    }
    // Reads the names held in the entries' styles, not the text shown in the editors.
    QStringList names() const
    {
        QStringList out;
        for (StyleOptionBtn* entry : m_dialog->entries())
            out.append(entry->style.styleName);
        return out;
    }
    // A QPointer because the dialog is deleted after closing: it turns null then, which the tests
    // check and TearDown depends on.
    QPointer<StyleDlg> m_dialog;
};

TEST_F(StyleEditor, OpensWithTheStoredStylesAndNothingSelected)
{
    EXPECT_EQ(names(), (QStringList{"Style0", "Style1", "Style2"}));
    EXPECT_EQ(m_dialog->windowTitle(), "Style");
    EXPECT_EQ(m_dialog->selected(), nullptr);
    EXPECT_FALSE(m_dialog->editButton()->isEnabled());
    EXPECT_FALSE(m_dialog->deleteButton()->isEnabled());
    EXPECT_FALSE(m_dialog->ratio(0)->isEnabled());
    EXPECT_TRUE(m_dialog->addButton()->isEnabled());
    EXPECT_TRUE(m_dialog->okButton()->isEnabled());
}

TEST_F(StyleEditor, AddedStylesCountEveryEntryEverMade)
{
    m_dialog->onAddBtnClicked();
    m_dialog->onAddBtnClicked();
    EXPECT_EQ(names(), (QStringList{"Style0", "Style1", "Style2", "Style3", "Style4"}));
    EXPECT_EQ(m_dialog->entries()[3]->style.styleId, 3);
    EXPECT_EQ(m_dialog->entries()[4]->style.styleId, 3);
    EXPECT_EQ(m_dialog->selected(), m_dialog->entries()[4]);
    EXPECT_DOUBLE_EQ(m_dialog->ratio(1)->value(), 100.0);
    m_dialog->onDeleteBtnClicked();
    EXPECT_EQ(m_dialog->selected(), nullptr);
    EXPECT_FALSE(m_dialog->deleteButton()->isEnabled());
    // Three loaded and two added entries used up Style0 to Style4. Deleting Style4 does not free
    // its number, so the next is Style5.
    m_dialog->onAddBtnClicked();
    EXPECT_EQ(names().last(), "Style5");
}

TEST_F(StyleEditor, SelectingClampsIntoTheSpinBoxesAndEditsWriteBack)
{
    QList<StyleOptionBtn*> entries = m_dialog->entries();
    QTest::mouseClick(entries[1], Qt::LeftButton);
    EXPECT_EQ(m_dialog->selected(), entries[1]);
    // The stored x is 200, but the box stops at 150. Selecting alone therefore changes the style.
    EXPECT_DOUBLE_EQ(m_dialog->ratio(0)->value(), 150.0);
    EXPECT_DOUBLE_EQ(entries[1]->style.xScaleRatio, 150.0);  // written back
    EXPECT_TRUE(m_dialog->deleteButton()->isEnabled());
    m_dialog->ratio(1)->setValue(99.3);
    // The edit passes through a float, so the stored value is about 99.300003 and an exact
    // comparison with 99.3 would fail.
    EXPECT_EQ(entries[1]->style.yScaleRatio, double(99.3f));
    EXPECT_DOUBLE_EQ(entries[0]->style.xScaleRatio, 120.0);  // never selected
    QTest::mouseClick(entries[0], Qt::LeftButton);
    EXPECT_FALSE(entries[1]->isSelected());
    EXPECT_DOUBLE_EQ(m_dialog->ratio(2)->value(), 80.0);

    // Down to one entry: it cannot be deleted.
    m_dialog->onDeleteBtnClicked();
    // The list is fetched anew after each deletion, since the local copy still holds the deleted
    // entry's pointer.
    QTest::mouseClick(m_dialog->entries()[0], Qt::LeftButton);
    m_dialog->onDeleteBtnClicked();
    // Deleting clears the selection, so the last entry is selected again. Otherwise the button
    // would be disabled merely because nothing is selected.
    QTest::mouseClick(m_dialog->entries()[0], Qt::LeftButton);
    EXPECT_EQ(m_dialog->entries().size(), 1);
    EXPECT_FALSE(m_dialog->deleteButton()->isEnabled());
}

TEST_F(StyleEditor, ABlankNameIsRefusedAndTheDialogKept)
{
    StyleOptionBtn* entry = m_dialog->entries()[2];
    QTest::mouseClick(entry, Qt::LeftButton);
    m_dialog->onEditBtnClicked();
    EXPECT_FALSE(entry->isReadOnly());
    entry->setText("   ");
    entry->onEditingFinished();  // Return or leaving the entry
    EXPECT_TRUE(entry->isReadOnly());
    EXPECT_EQ(entry->style.styleName, "   ");
    // Set up before OK is pressed, so that the answer is ready when the warning opens.
    auto warned = uitest::answerNextModal("OK");
    m_dialog->onOkBtnClicked();
    EXPECT_TRUE(warned->seen);
    EXPECT_EQ(warned->text, "Style name is invalid!");
    ASSERT_TRUE(m_dialog);
    EXPECT_TRUE(m_dialog->isVisible());
    // The entry already holds the blank name, but the stored style changes only once OK accepts
    // the edits.
    EXPECT_EQ(UiStateMgr::inst().material().styles[2].styleName, "Style2");
}

TEST_F(StyleEditor, ClosingDiscardsTheEdits)
{
    m_dialog->onAddBtnClicked();
    m_dialog->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_dialog);
    EXPECT_EQ(UiStateMgr::inst().material().styles.size(), 3);
}

TEST_F(StyleEditor, OkStoresTheStylesAndSendsThemToThePrinter)
{
    comsim::PrinterSim sim;
    ASSERT_TRUE(sim.start());
    printertest::connectLink(sim.port());
    m_dialog->onAddBtnClicked();
    // The added entry is the selected one, so this sets Style3's x and leaves the loaded styles
    // alone.
    m_dialog->ratio(0)->setValue(110);
    uitest::saveArtefact(m_dialog, "printer-style-editor");
    m_dialog->onOkBtnClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_dialog);
    const QVector<com::style_option_t> stored = UiStateMgr::inst().material().styles;
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[3].styleName, "Style3");
    EXPECT_DOUBLE_EQ(stored[3].xScaleRatio, 110.0);
    // The request reaches the simulator some time after OK returns, so the test polls before
    // reading it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim.requestCount(0x924) > 0; }, uitest::kEventWaitMs));
    const QJsonArray sent = sim.lastRequest(0x924).value("styles").toArray();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].toObject().value("styleName").toString(), "Style0");
    EXPECT_EQ(sent[3].toObject().value("styleName").toString(), "Style3");
    printertest::disconnectLink();
}

} // namespace
