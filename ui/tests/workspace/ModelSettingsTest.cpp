// The model colour panel in the real main window: the group hint, assembly
// placeholders, the pure and semi-transparent effects, colours behind the
// override box, the support infill depth in the settings file and the
// automatic polishing layer of a transparent group; the tray list's
// thumbnails beside a model the panel made transparent.
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "back/ConfigMgr.h"
#include "overlay/ColorPickerWgt.h"
#include "overlay/FavoritesWgt.h"
#include "overlay/FileWgt.h"
#include "overlay/SideMenu.h"
#include "overlay/TrayWgt.h"
#include "util/ColorPushBtn.h"
#include "util/ComboBox.h"
#include "workspace/CMYKEditWgt.h"
#include "workspace/ModelSettingsDlg.h"

#include <ModalDriver.h>

#include <graph/Color.h>
#include <graph/ModelGroup.h>
#include <logging/EventTracker.h>

#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using B = SideEditMenu;

// Loads three 10 x 10 x 10 boxes with x0 at 0, 20 and 40, and keeps the panel that belongs to the
// edit tool bar. The tests change the selection through pick() and bring the panel up through
// open().
class ModelColour : public wstest::InMainWindow
{
protected:
    void SetUp() override
    {
        wstest::InMainWindow::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp(). Without this check the
        // code would go on and use a null menu.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i) {
            models.push_back(load(qPrintable(QStringLiteral("part%1.stl").arg(i)), 10, 10, 10, float(i) * 20));
            ASSERT_TRUE(models.back());
        }
        dlg = menu->modelSettingsDlg();
    }
    // Selects straight in GraphMgr instead of clicking in the view. Pending events are run before
    // returning, so the panel has had its chance to follow the new selection when a test reads it.
    void pick(const graph::ModelPtrs& picked)
    {
        if (picked.empty())
            GraphMgr::inst().clearPickedModel();
        else
            GraphMgr::inst().setPickedModel(picked);
        QCoreApplication::processEvents();
    }
    // Presses the tool bar button only while the panel is hidden. The ASSERT leaves just this
    // helper, so a test carries on after a failure here unless it checks HasFatalFailure().
    void open()
    {
        if (!dlg->isVisible())
            click(B::BtnColour);
        ASSERT_TRUE(dlg->isVisible());
        QCoreApplication::processEvents();
    }

    graph::ModelPtrs models;
    ModelSettingsDlg* dlg = nullptr;
};

// Follows one group through three selections: complete, two parts of three, and nothing. The hint
// names groups only for the complete one; the other two get the plain count against the three
// models on the tray.
TEST_F(ModelColour, GroupHintAndAssemblyPlaceholders)
{
    GraphMgr& g = GraphMgr::inst();
    g.createGroup(models, QStringLiteral("Trio"), true);
    QCoreApplication::processEvents();
    pick(models);
    open();
    EXPECT_EQ(dlg->hintLabel()->text(),
              "Selected 1 model group(s) on this tray (3 models total), with 3/3 parts selected");
    // An assembly shows no colour type and no filling material until touched.
    EXPECT_EQ(dlg->colorTypeCombo()->currentIndex(), -1);
    EXPECT_EQ(dlg->fillingCombo()->currentIndex(), -1);
    EXPECT_EQ(dlg->colorTypeCombo()->placeholderText(), "Click to select");
    uitest::saveArtefact(window.get(), "model-colour-assembly");
    // After a filling material is chosen the combo shows the common value.
    dlg->fillingCombo()->setCurrentIndex(dlg->fillingCombo()->findData(int(MaterialWhite)));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->fillingCombo()->currentData().toInt(), int(MaterialWhite));
    // Starts as false so that the check below proves the call set it, meaning that all picked
    // parts share the filling material.
    bool same = false;
    EXPECT_EQ(g.getPickedModelInfillColorIndex(same), unsigned(MaterialWhite));
    EXPECT_TRUE(same);

    // Two of three parts do not make a complete group, so the combo leaves its blank -1 state and
    // shows the remembered colour type again.
    pick({models[0], models[1]});
    EXPECT_EQ(dlg->hintLabel()->text(), "2 model has been selected from this tray (out of 3)");
    EXPECT_EQ(dlg->colorTypeCombo()->currentData().toInt(), dlg->rememberedColorType());
    pick({});
    EXPECT_EQ(dlg->hintLabel()->text(), "0 model has been selected from this tray (out of 3)");
    EXPECT_FALSE(dlg->colorBox()->isVisible());
    EXPECT_FALSE(dlg->pureTransparentBox()->isEnabled());
}

// Calls the static grouping function directly, without opening the panel. A group is listed only
// when all of its models, nested ones included, are picked, and a listed group hides the complete
// groups inside it.
TEST_F(ModelColour, CompleteGroupsAreTheOutermostFullyPickedOnes)
{
    // Outer holds Inner (models 0 and 1) and model 2, as a loaded assembly file nests them.
    auto outer = std::make_shared<graph::ModelGroup>("Outer", 0);
    auto inner = std::make_shared<graph::ModelGroup>("Inner", 0);
    // The tree is linked by hand in both directions, and each model is also told its direct group
    // further down. All of these links have to agree for the nesting to be consistent.
    inner->parent = outer;
    outer->childGroups.push_back(inner);
    inner->childModels = {models[0], models[1]};
    outer->childModels = {models[2]};
    models[0]->setModelGroup(inner);
    models[1]->setModelGroup(inner);
    models[2]->setModelGroup(outer);
    struct Case
    {
        graph::ModelPtrs picked;
        graph::ModelGroupPtr group; // null: no list
        size_t listed;
    };
    // All three models give Outer alone with 3 models, although Inner is complete too. Models 0
    // and 1 give Inner with 2. Model 0 alone leaves Inner half picked, and models 0 and 2 leave
    // both groups without model 1, so neither selection lists anything.
    const Case cases[] = {
        {models, outer, 3},
        {{models[0], models[1]}, inner, 2},
        {{models[0]}, nullptr, 0},
        {{models[0], models[2]}, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto lists = ModelSettingsDlg::completeSelectedGroups(c.picked);
        if (!c.group) {
            EXPECT_TRUE(lists.empty()) << c.picked.size();
            // An empty result has no first entry, so the checks on begin() must be skipped.
            continue;
        }
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists.begin()->first, c.group);
        EXPECT_EQ(lists.begin()->second.size(), c.listed);
    }
}

// Turns the effect on and off through the check box with two of three models picked. The third
// model shows that the change stays within the selection.
TEST_F(ModelColour, PureTransparentEffectOnAndOff)
{
    GraphMgr& g = GraphMgr::inst();
    pick({models[0], models[1]});
    open();
    // The queue is shared by the whole process and may already hold events, so only the difference
    // counts. One click adds one event, not one for each of the two models.
    const int before = EventTracker::instance()->queuedEvents();
    // Clicks 5 pixels from the left edge at half height, where the indicator sits. A Qt check box
    // can be wider than its indicator and text, and a click on the empty rest would not toggle it.
    QTest::mouseClick(dlg->pureTransparentBox(), Qt::LeftButton, {}, QPoint(5, dlg->pureTransparentBox()->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.isPureTransparentEffect(models[0]));
    EXPECT_TRUE(g.isPureTransparentEffect(models[1]));
    EXPECT_FALSE(g.isPureTransparentEffect(models[2]));
    EXPECT_EQ(EventTracker::instance()->queuedEvents(), before + 1);
    EXPECT_TRUE(dlg->pureTransparentBox()->isChecked());
    // The effect moves the panel to colour type 0 and locks both colour editors while it is on.
    EXPECT_EQ(dlg->colorTypeCombo()->currentData().toInt(), 0);
    EXPECT_FALSE(dlg->colorPicker()->isEnabled());
    EXPECT_FALSE(dlg->cmykEditor()->isEnabled());
    uitest::saveArtefact(window.get(), "model-colour-pure-transparent");
    QTest::mouseClick(dlg->pureTransparentBox(), Qt::LeftButton, {}, QPoint(5, dlg->pureTransparentBox()->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_FALSE(g.isPureTransparentEffect(models[0]));
    EXPECT_FALSE(g.isPureTransparentEffect(models[1]));
    EXPECT_FALSE(dlg->pureTransparentBox()->isChecked());
}

TEST_F(ModelColour, SemiTransparentStateCountsTheConfiguredOpacity)
{
    GraphMgr& g = GraphMgr::inst();
    struct Case
    {
        std::vector<bool> semi;
        Qt::CheckState state;
    };
    // Three of three gives a checked box, two of three a partly checked one and none an unchecked
    // one. The all-off case has to stay last, because the alpha check after the loop expects every
    // model to be opaque again.
    const Case cases[] = {
        {{true, true, true}, Qt::Checked},
        {{true, true, false}, Qt::PartiallyChecked},
        {{false, false, false}, Qt::Unchecked},
    };
    open();
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        for (size_t i = 0; i < c.semi.size(); ++i) {
            // The setter works on the current selection, so each model is picked alone to get its
            // own value. All three are picked again afterwards, which makes the boxes show the
            // combined state.
            g.setPickedModel({models[i]});
            g.setPickedModelSemiTransparentEffect(c.semi[i]);
        }
        pick(models);
        EXPECT_EQ(dlg->colorPicker()->semiTransparentBox()->checkState(), c.state) << n;
        EXPECT_EQ(dlg->cmykEditor()->semiBox()->checkState(), c.state) << n;
    }
    // A model with alpha 1 never counts.
    for (const graph::ModelPtr& m : models)
        EXPECT_DOUBLE_EQ(g.getModelColor(m).alphaF(), 1.0);
}

// Sends the same colour edit with the override box off and then on; only the second may reach the
// model. The rest steps through the colour types: 2 shows the CMYK editor in place of the picker,
// and 0 shows the ink favourites.
TEST_F(ModelColour, ColoursNeedTheOverrideBox)
{
    GraphMgr& g = GraphMgr::inst();
    pick({models[0]});
    open();
    dlg->colorTypeCombo()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg->currentColorType(), 1);
    ASSERT_FALSE(dlg->overrideBox()->isChecked());
    EXPECT_FALSE(dlg->colorPicker()->isEnabled());
    const QColor before = g.getModelColor(models[0]);
    // Emitting the signal directly gets past the disabled picker, which a mouse click could not
    // do. The panel's own handler therefore has to ignore the edit.
    emit dlg->colorPicker()->colorEdited(QColor(255, 0, 0), MaterialNone);
    EXPECT_EQ(g.getModelColor(models[0]), before);

    QTest::mouseClick(dlg->overrideBox(), Qt::LeftButton, {}, QPoint(5, dlg->overrideBox()->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->overrideBox()->isChecked());
    EXPECT_TRUE(g.isOverrideTex(models[0]));
    EXPECT_TRUE(dlg->colorPicker()->isEnabled());
    emit dlg->colorPicker()->colorEdited(QColor(255, 0, 0), MaterialNone);
    QCoreApplication::processEvents();
    // rgb() leaves the alpha out, so only the three colour channels are compared here.
    EXPECT_EQ(g.getModelColor(models[0]).rgb(), QColor(255, 0, 0).rgb());
    uitest::saveArtefact(window.get(), "model-colour-rgb");
    dlg->colorTypeCombo()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->cmykEditor()->isVisible());
    EXPECT_FALSE(dlg->colorPicker()->isVisible());
    uitest::saveArtefact(window.get(), "model-colour-cmyk");
    dlg->colorTypeCombo()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->inkFavorites()->isVisible());
    uitest::saveArtefact(window.get(), "model-colour-inks");
}

// Edits the depth while support is the filling and again after switching to white. The settings
// file must follow the first edits and ignore the last one.
TEST_F(ModelColour, SupportDepthIsStoredOnlyWhileSupportIsTheFilling)
{
    pick({models[0]});
    open();
    ComboBox* filling = dlg->fillingCombo();
    filling->setCurrentIndex(filling->findData(int(MaterialSupport)));
    QCoreApplication::processEvents();
    ASSERT_EQ(filling->currentData().toInt(), int(MaterialSupport));
    EXPECT_TRUE(dlg->depthSpin()->isVisible());
    EXPECT_TRUE(dlg->depthLabel()->isVisible());
    EXPECT_DOUBLE_EQ(dlg->depthSpin()->value(), ConfigMgr::inst().slice.supportFillStartDepthMm);
    uitest::saveArtefact(window.get(), "model-colour-support-depth");
    dlg->depthSpin()->setValue(7.5);
    const QString file = ConfigMgr::inst().settings.fileName();
    // 7.5 is stored as 7.0 while 2.5 below is stored unchanged, so 7.0 acts as an upper limit and
    // not as rounding to whole numbers. The key is read through a new QSettings on the same file,
    // which also sees values that another instance in this process has set but not yet written
    // out.
    EXPECT_DOUBLE_EQ(QSettings(file, QSettings::IniFormat).value("slice/supportFillStartDepthMm").toDouble(), 7.0);
    dlg->depthSpin()->setValue(2.5);
    EXPECT_DOUBLE_EQ(QSettings(file, QSettings::IniFormat).value("slice/supportFillStartDepthMm").toDouble(), 2.5);

    filling->setCurrentIndex(filling->findData(int(MaterialWhite)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg->depthSpin()->isVisible());
    // A hidden spin box still reports a change made from code, so the filling has to be checked
    // when storing. The file keeps 2.5 and does not take 4.0.
    dlg->depthSpin()->setValue(4.0);
    EXPECT_DOUBLE_EQ(QSettings(file, QSettings::IniFormat).value("slice/supportFillStartDepthMm").toDouble(), 2.5);
}

// Gives a complete group of two the clear ink by clicking its swatch, then reads the panel's own
// record of the groups whose polishing layer it manages.
TEST_F(ModelColour, TransparentCompleteGroupGetsThePolishingLayer)
{
    GraphMgr& g = GraphMgr::inst();
    g.createGroup({models[0], models[1]}, QStringLiteral("Pair"), true);
    QCoreApplication::processEvents();
    pick({models[0], models[1]});
    open();
    // The override box comes first, since the panel ignores colour edits without it.
    QTest::mouseClick(dlg->overrideBox(), Qt::LeftButton, {}, QPoint(5, dlg->overrideBox()->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->overrideBox()->isChecked());
    dlg->colorTypeCombo()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg->inkFavorites()->isVisible());
    ColorPushBtn* clear = nullptr;
    for (ColorPushBtn* swatch : dlg->inkFavorites()->swatches())
        if (swatch->material() == MaterialClear)
            clear = swatch;
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(g.modelsUseTransparentMaterial({models[0], models[1]}));
    // The panel switched the group's polishing layer on (the core keeps the
    // wrap itself off, so the models cannot show it).
    graph::ModelGroupPtr group;
    g.getModelGroup(models[0], group);
    ASSERT_TRUE(group);
    // The entry has to exist before at() is called below, which throws for a missing key.
    ASSERT_EQ(dlg->autoPolishGroups().count(group), 1u);
    EXPECT_TRUE(dlg->autoPolishGroups().at(group));
}

// Pixels of a tray picture that are not its white background.
int modelPixels(const TrayWgtItem* card)
{
    // One fixed format makes the pixel reading independent of how the picture was stored. A null
    // picture has no rows, so the result is then 0.
    const QImage image = card->info().image.toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The darkest channel decides, so strong colours count as well as dark ones: pure red
            // (255, 0, 0) has a minimum of 0 and counts, while a light grey of 230 does not.
            if (std::min({c.red(), c.green(), c.blue()}) < 200)
                ++n;
        }
    return n;
}

// The main window's 3D view draws the current tray, its transparent model
// last, and in the same frame the tray list's thumbnails: each picture must
// start from a cleared depth buffer whatever the view's transparent pass
// left behind.
TEST_F(ModelColour, TrayThumbnailsKeepOpaqueModelsBesideATransparentOne)
{
    GraphMgr& g = GraphMgr::inst();
    SideMenu* side = window->overlay()->sideMenu();
    side->fileButton()->click();
    auto* file = dynamic_cast<FileWgt*>(side->fileWgt());
    ASSERT_NE(file, nullptr);
    TrayWgt* trays = file->trayWgt();
    // Each step ends with the thumbnails the view draws in its next frame.
    const auto thumbnails = [&](const std::function<void()>& step) {
        // The spy has to exist before the step runs, or a signal sent during the step would be
        // missed. The wait also needs the list to hold one card per tray, and it gives false on a
        // timeout.
        QSignalSpy finished(&g, &GraphMgr::trayImagesFinished);
        step();
        return QTest::qWaitFor([&] { return finished.count() > 0 && trays->items().size() == g.getTrayCnt(); },
                               uitest::kEventWaitMs);
    };
    // A box of the first tray's three, so that nothing covers the others.
    const int boxPixels = [&] {
        // EXPECT is used because ASSERT needs a function that returns void, and this lambda
        // returns the pixel count.
        EXPECT_TRUE(thumbnails([&] { g.updateTrayModelThumb(TrayWgt::kThumbSize, false); }));
        return trays->items().isEmpty() ? 0 : modelPixels(trays->items()[0]) / 3;
    }();
    // The later limits are fractions of this size, so it must not be close to zero. With 100
    // pixels a box, the first tray has to show more than 150: two opaque boxes give about 200 and
    // pass, a single one gives 100 and fails.
    ASSERT_GT(boxPixels, 20);

    pick({models[2]});
    open();
    // Opening the panel stays outside the step, so the awaited signal is the one that follows the
    // click on the effect.
    ASSERT_TRUE(thumbnails([&] {
        QTest::mouseClick(dlg->pureTransparentBox(), Qt::LeftButton, {},
                          QPoint(5, dlg->pureTransparentBox()->height() / 2));
    }));
    ASSERT_TRUE(g.isPureTransparentEffect(models[2]));
    uitest::saveArtefact(trays->items()[0], "model-colour-tray-card-transparent");
    // The clear box leaves the two opaque ones.
    EXPECT_GT(modelPixels(trays->items()[0]), boxPixels * 3 / 2) << "the opaque boxes are missing";

    // A second tray with an opaque box of its own; back on the first tray, a
    // third tray makes the list draw every tray again.
    ASSERT_TRUE(thumbnails([&] { trays->addButton()->click(); }));
    ASSERT_EQ(trays->items().size(), 2);
    QTest::mouseClick(trays->items()[1]->thumbnail(), Qt::LeftButton);
    // The next box is meant for the second tray, so that tray must be current before loading.
    ASSERT_TRUE(g.isCurrentTray(trays->items()[1]->info().tray));
    // The inner ASSERT only leaves the lambda. If the load fails, the test is marked as failed but
    // still waits for the thumbnails.
    ASSERT_TRUE(thumbnails([&] { ASSERT_TRUE(load("other.stl", 10, 10, 10, 0)); }));
    QTest::mouseClick(trays->items()[0]->thumbnail(), Qt::LeftButton);
    ASSERT_TRUE(g.isCurrentTray(trays->items()[0]->info().tray));
    ASSERT_TRUE(thumbnails([&] { trays->addButton()->click(); }));
    ASSERT_EQ(trays->items().size(), 3);
    // Adding the third tray must leave the first one current, because the view has to draw the
    // transparent model in the frame that also draws the thumbnails.
    ASSERT_TRUE(g.isCurrentTray(trays->items()[0]->info().tray));
    for (int i = 0; i < 2; ++i)
        uitest::saveArtefact(trays->items()[i], QStringLiteral("model-colour-tray-card-after-switch-%1").arg(i));
    // The screen, not a grab: a grab leaves the 3D view out.
    QCoreApplication::processEvents();
    window->screen()->grabWindow(window->winId()).save(uitest::artefactPath("model-colour-tray-list-after-switch"));
    EXPECT_GT(modelPixels(trays->items()[0]), boxPixels * 3 / 2) << "the first tray's opaque boxes are missing";
    // The second tray holds one opaque box, so half a box is enough to tell it from an empty
    // picture: at 100 pixels a box the limit is 50.
    EXPECT_GT(modelPixels(trays->items()[1]), boxPixels / 2) << "the second tray's box is missing";
}

} // namespace
