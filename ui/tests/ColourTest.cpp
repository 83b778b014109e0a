/*
 * Drives the real colour widgets (swatch button, favourites grid, colour picker) with simulated
 * clicks, signals and dialogs, and checks their texts, pixels, signals and saved settings. A fake
 * model source takes the place of the graph side: widgets read picked colours from it and hand it
 * the default colour. The fake, the ConfigMgr singleton and the config file under the home folder
 * are shared between tests, so a test that changes them puts them back or starts by clearing them.
 * Dialogs are modal, so the code that answers one is registered before the call that opens it.
 */
#include "ModalDriver.h"
#include "support/FontSizeGuard.h"
#include "back/ConfigMgr.h"
#include "core/ModelColorSource.h"
#include "core/UiStateMgr.h"
#include "overlay/ColorPickerWgt.h"
#include "overlay/FavoritesWgt.h"
#include "util/ColorPushBtn.h"
#include "util/PellMsgDlg.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

namespace {

using uitest::FontSizeGuard;

// Stands in for the graph facade: a list of picked model colours and the
// default colour new models get.
class FakeModels : public ModelColorSource
{
public:
    int pickedModelCount() const override { return int(picked.size()); }
    // With several models picked this reports the first one only, and with none an invalid QColor,
    // so a caller needs the count to tell these cases apart.
    QColor pickedModelColor() const override { return picked.empty() ? QColor() : picked.front(); }
    void setDefaultModelColor(const QColor& colour) override { defaultColour = colour; }
    void pick(std::vector<QColor> colours)
    {
        // The list is replaced before the signal goes out, because listeners read the count and
        // colour back from inside their slots.
        picked = std::move(colours);
        emit pickedModelChanged();
    }
    std::vector<QColor> picked;
    QColor defaultColour;
};

// Creates and registers the fake on the first call and returns the same object afterwards. It is
// never deleted, so the pointer given to ModelColorSource::set stays valid until the process ends.
// Tests call it before building a widget that uses the source.
FakeModels& models()
{
    static FakeModels* fake = [] {
        auto* f = new FakeModels();
        ModelColorSource::set(f);
        return f;
    }();
    return *fake;
}

// Each call opens the file anew and looks up the home folder again. QSettings cannot be copied, so
// returning it by value relies on C++17 building it directly in the caller.
QSettings settingsFile()
{
    return QSettings(QDir::homePath() + "/.Tessaro/config", QSettings::IniFormat);
}

// One swatch colour with the tip text expected in RGB mode and in CMYK mode.
struct TipCase
{
    QColor colour;
    QString rgb;
    QString cmyk;
};

TEST(ColorPushBtnTest, ToolTips)
{
    // For #7030a0 the largest channel is 160, so black is 1 - 160/255 = 37%, cyan (160 - 112)/160
    // = 30% and magenta (160 - 48)/160 = 70%. Percentages are cut, not rounded: grey 128 gives
    // 49.8% black and shows 49. T is the opacity, so alpha 128 shows 50. Greys have no hue, which
    // Qt reports as -1.
    const TipCase cases[] = {
        {QColor("#7030a0"), "RGBA: 112,48,160,255\nHEX: #7030a0\nHSLA: 274,137,104,1.00", "CMYKT: 30,70,0,37,100"},
        {QColor("#808080"), "RGBA: 128,128,128,255\nHEX: #808080\nHSLA: -1,0,128,1.00", "CMYKT: 0,0,0,49,100"},
        {QColor(Qt::black), "RGBA: 0,0,0,255\nHEX: #000000\nHSLA: -1,0,0,1.00", "CMYKT: 0,0,0,100,100"},
        {QColor(112, 48, 160, 128), "RGBA: 112,48,160,128\nHEX: #7030a0\nHSLA: 274,137,104,0.50",
         "CMYKT: 30,70,0,37,50"},
    };
    for (const TipCase& c : cases) {
        ColorPushBtn rgb(c.colour, QString(), QColor::Rgb, false);
        EXPECT_EQ(rgb.toolTipText(), c.rgb);
        EXPECT_EQ(rgb.arrowTip()->text(), c.rgb);
        ColorPushBtn cmyk(c.colour, "for the logo", QColor::Cmyk, false);
        EXPECT_EQ(cmyk.toolTipText(), c.cmyk);
        // Notes appear only in the arrow tip, after a blank line; the plain tip text stays free of
        // them.
        EXPECT_EQ(cmyk.arrowTip()->text(), c.cmyk + "\n\nNotes: for the logo");
    }
    ColorPushBtn clear(MaterialClear, QString());
    EXPECT_EQ(clear.toolTipText(), "Printer Ink Color--Clear(CL)");
    // An ink swatch shows its ink name alone, even when it is given notes.
    ColorPushBtn cyan(MaterialCyan, "ignored");
    EXPECT_EQ(cyan.arrowTip()->text(), "Printer Ink Color--Cyan(C)");
}

TEST(ColorPushBtnTest, SizesAndCheckerboard)
{
    FontSizeGuard guard;
    ColorPushBtn half(QColor(112, 48, 160, 128), QString(), QColor::Rgb, false);
    const int sides[] = {18, 24, 32};
    // The steps run 0, 2, 1 so that an existing button has to grow and then shrink, and the middle
    // step is left in force for the 24-pixel icons below. The icon stays 2 pixels smaller than the
    // button, for example 22 inside 24.
    for (int size : {0, 2, 1}) {
        UiStateMgr::inst().setFontSize(FontSize(size), nullptr);
        EXPECT_EQ(half.size(), QSize(sides[size], sides[size]));
        EXPECT_EQ(half.iconSize(), QSize(sides[size] - 2, sides[size] - 2));
    }
    // the translucent colour lets both checkerboard greys show through
    const QImage icon = half.icon().pixmap(24, 24).toImage();
    // The two sample points, near the top and near the bottom of the same column, lie on squares
    // of different grey.
    EXPECT_NE(icon.pixel(2, 2), icon.pixel(2, 21));
    ColorPushBtn clear(MaterialClear, QString());
    const QImage clearIcon = clear.icon().pixmap(24, 24).toImage();
    EXPECT_EQ(QColor(clearIcon.pixel(2, 2)), QColor(0xdc, 0xdc, 0xdc));
    EXPECT_EQ(QColor(clearIcon.pixel(2, 21)), QColor(0xb4, 0xb4, 0xb4));
}

// The menu offers either "set" or "cancel" as default, depending on whether the swatch colour
// equals the configured default. The configured value has an alpha part, #ff7030a0, and still has
// to match the opaque #7030a0.
TEST(ColorPushBtnTest, MenuFollowsTheDefaultColour)
{
    const QString saved = ConfigMgr::general().defaultColor;
    ConfigMgr::general().defaultColor = "#ff7030a0";
    ColorPushBtn purple(QColor("#7030a0"), QString(), QColor::Rgb, false);
    EXPECT_FALSE(purple.setDefaultAction()->isVisible());
    EXPECT_TRUE(purple.cancelDefaultAction()->isVisible());
    ColorPushBtn green(QColor(Qt::green), QString(), QColor::Rgb, false);
    EXPECT_TRUE(green.setDefaultAction()->isVisible());
    EXPECT_FALSE(green.cancelDefaultAction()->isVisible());
    // The setting belongs to the process-wide ConfigMgr, so the earlier value goes back before
    // other tests can see the change.
    ConfigMgr::general().defaultColor = saved;

    // no menu on an ink swatch or while disabled
    ColorPushBtn ink(MaterialBlack, QString());
    ink.show();
    bool menuShown = false;
    auto watch = uitest::onNextModal([&](QWidget*) { menuShown = true; }, 300);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(&ink, &event);
    green.setBtnEnable(false);
    QApplication::sendEvent(&green, &event);
    // Keeps the event loop running longer than the 300 given to the watcher, so a menu that opens
    // late is still noticed before the flag is read.
    QTest::qWait(400);
    EXPECT_FALSE(menuShown);
    EXPECT_FALSE(green.menu()->isVisible());
}

TEST(ColorPushBtnTest, NotesAreAskedForAndCancelKeepsThem)
{
    ColorPushBtn swatch(QColor("#7030a0"), "old note", QColor::Rgb, false);
    QSignalSpy added(&swatch, &ColorPushBtn::emitAddNotes);
    // Registered first because addNotes does not return until its dialog is closed. The result in
    // seen is therefore read only after that call.
    auto seen = uitest::onNextModal([](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        // The swatch already has a note, so the field is emptied to make the typed text the whole
        // new note.
        input->textField()->clear();
        QTest::keyClicks(input->textField(), "logo blue");
        uitest::clickButton(dialog, "OK");
    });
    swatch.addNotes();
    EXPECT_EQ(seen->title, "Add Notes");
    EXPECT_EQ(swatch.notes(), "logo blue");
    EXPECT_EQ(added.count(), 1);
    EXPECT_TRUE(swatch.arrowTip()->text().endsWith("Notes: logo blue"));
    // The second dialog is dismissed without OK: the notes stay as they are and no further signal
    // is sent.
    uitest::answerNextModal(QString());
    swatch.addNotes();
    EXPECT_EQ(swatch.notes(), "logo blue");
    EXPECT_EQ(added.count(), 1);
}

// The favourites under the test's private home, read back from the file.
TEST(FavoritesWgtTest, AddRemoveNotesAndDefault)
{
    FakeModels& fake = models();
    // Empties both the list in memory and its saved copy, so that the record numbers checked below
    // start at 0.
    ConfigMgr::inst().colorPickerFavs.clear();
    ConfigMgr::syncColorPickerFavorites();
    FavoritesWgt grid(ColorTypeRgb);
    grid.onColorTypeChanged(ColorTypeMaterial, ColorTypeRgb);
    EXPECT_TRUE(grid.addButton()->isVisibleTo(&grid));
    grid.addNewColor(QColor("#7030a0"));
    grid.addNewColor(QColor(10, 200, 30, 128));
    grid.addNewColor(QColor("#7030a0")); // a second swatch of the same colour
    {
        QSettings s = settingsFile();
        EXPECT_EQ(s.value("colorPickerFavs/item").toInt(), 3);
        EXPECT_EQ(s.value("colorPickerFavs/color_0").toString(), "#ff7030a0");
        // Colours are saved as #AARRGGBB: alpha 128, red 10, green 200 and blue 30 become 80, 0a,
        // c8 and 1e.
        EXPECT_EQ(s.value("colorPickerFavs/color_1").toString(), "#800ac81e");
        EXPECT_EQ(s.value("colorPickerFavs/notes_1").toString(), "");
    }
    ASSERT_EQ(grid.swatches().size(), 3);

    // notes go to the swatch's own record
    uitest::onNextModal([](QWidget* dialog) {
        auto* input = static_cast<PellInputDlg*>(dialog);
        QTest::keyClicks(input->textField(), "second purple");
        uitest::clickButton(dialog, "OK");
    });
    // Swatches 0 and 2 have the same colour, so a lookup by colour would put the note on record 0.
    // The note has to follow the position.
    grid.swatches().at(2)->addNotes();
    {
        QSettings s = settingsFile();
        EXPECT_EQ(s.value("colorPickerFavs/notes_0").toString(), "");
        EXPECT_EQ(s.value("colorPickerFavs/notes_2").toString(), "second purple");
    }

    // deleting removes that swatch only
    emit grid.swatches().at(0)->emitRemove();
    // Runs pending deleteLater calls at once, since control does not return to the event loop
    // inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(grid.swatches().size(), 2);
    {
        QSettings s = settingsFile();
        EXPECT_EQ(s.value("colorPickerFavs/item").toInt(), 2);
        // Records are renumbered without gaps: the purple swatch with the note moves from 2 to 1,
        // and the old record 2 must disappear from the file.
        EXPECT_EQ(s.value("colorPickerFavs/color_1").toString(), "#ff7030a0");
        EXPECT_EQ(s.value("colorPickerFavs/notes_1").toString(), "second purple");
        EXPECT_FALSE(s.contains("colorPickerFavs/color_2"));
    }

    // default colour, set and cancelled
    QSignalSpy cancelled(&grid, &FavoritesWgt::emitCancelDefault);
    emit grid.swatches().at(1)->emitSetAsDefault();
    EXPECT_EQ(settingsFile().value("general_/defaultColor").toString(), "#ff7030a0");
    // Setting a default has to reach both the saved settings and the model source, which colours
    // new models.
    EXPECT_EQ(fake.defaultColour, QColor("#7030a0"));
    EXPECT_TRUE(grid.swatches().at(1)->cancelDefaultAction()->isVisible());
    emit grid.swatches().at(1)->emitRemoveAsDefault();
    EXPECT_EQ(settingsFile().value("general_/defaultColor").toString(), "");
    EXPECT_EQ(fake.defaultColour, QColor("#ff7030a0"));
    EXPECT_EQ(cancelled.count(), 2);

    // removing the last ones leaves item 0 and no other key
    emit grid.swatches().at(0)->emitRemove();
    // Index 0 must already mean the other swatch here, although the deferred deletion of the first
    // has not been run yet.
    emit grid.swatches().at(0)->emitRemove();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        QSettings s = settingsFile();
        s.beginGroup("colorPickerFavs");
        EXPECT_EQ(s.childKeys(), QStringList{"item"});
        EXPECT_EQ(s.value("item").toInt(), 0);
    }
}

// Covers the grid's layout with many swatches, the add button's state, click forwarding and the
// fixed material variant.
TEST(FavoritesWgtTest, GridHeightAndClicks)
{
    models();
    ConfigMgr::inst().colorPickerFavs.clear();
    FavoritesWgt grid(ColorTypeRgb);
    grid.onColorTypeChanged(ColorTypeMaterial, ColorTypeRgb);
    for (int i = 0; i < 14; ++i)
        grid.addNewColor(QColor::fromHsv(i * 20, 200, 200));
    EXPECT_EQ(grid.height(), 158);
    // A colour that is already a favourite disables the add button; one that is not, such as (1,
    // 2, 3), enables it again.
    grid.updateAddBtnState(QColor::fromHsv(0, 200, 200), false);
    EXPECT_FALSE(grid.addButton()->isEnabled());
    grid.updateAddBtnState(QColor(1, 2, 3), false);
    EXPECT_TRUE(grid.addButton()->isEnabled());

    QSignalSpy clicked(&grid, &FavoritesWgt::emitClicked);
    grid.show();
    QTest::mouseClick(grid.swatches().at(3), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    // Swatch 3 was added with hue 3 * 20 = 60.
    EXPECT_EQ(clicked.at(0).at(0).value<QColor>(), QColor::fromHsv(60, 200, 200));
    grid.setEnable(false);
    QTest::mouseClick(grid.swatches().at(3), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    uitest::saveArtefact(&grid, "ui-favourites");

    FavoritesWgt materials(ColorTypeMaterial);
    EXPECT_EQ(materials.swatches().size(), 6);
    EXPECT_EQ(materials.titleLabel()->text(), "Tray Material");
    materials.setSelectedMaterial(MaterialYellow);
    EXPECT_TRUE(materials.swatches().at(2)->isChecked());
    EXPECT_FALSE(materials.swatches().at(0)->isChecked());
    // Leaves no favourites behind in memory or on disk for tests that run later in the process.
    ConfigMgr::inst().colorPickerFavs.clear();
    ConfigMgr::syncColorPickerFavorites();
}

// Saturation grows to the right and value falls downwards, so the bottom row is black and the top
// right corner is nearly the pure hue, here green at 120.
TEST(ColorPickerTest, MapAndSizes)
{
    FontSizeGuard guard;
    models();
    const QImage map = ColorPickerWgt::colorMap(120, 338, 233);
    for (int x = 0; x < 338; x += 37)
        EXPECT_EQ(map.pixel(x, 232), qRgb(0, 0, 0)) << x;
    const QColor topRight = map.pixelColor(337, 0);
    EXPECT_LE(topRight.red(), 3);
    EXPECT_GE(topRight.green(), 252);
    EXPECT_LE(topRight.blue(), 3);
    // Works out to 253.9, cut to 253, so the top left corner is not quite white.
    const int top = int(232.0f / 233.0f * 255.0f); // the top row's value is (h - 1) / h
    EXPECT_EQ(map.pixelColor(0, 0), QColor(top, top, top));

    UiStateMgr::inst().setFontSize(FontLarge, nullptr);
    ColorPickerWgt picker;
    EXPECT_EQ(picker.mapLabel()->size(), QSize(338, 233));
    EXPECT_EQ(picker.hueSlider()->width(), 292);
    // The same picker must shrink while it exists, not only take its size when it is built.
    UiStateMgr::inst().setFontSize(FontSmall, nullptr);
    EXPECT_EQ(picker.mapLabel()->size(), QSize(240, 144));
}

class PickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        models();
        picker.show();
        ASSERT_TRUE(uitest::waitExposed(&picker));
    }
    // Turns a point on the map label into picker coordinates, because the clicks are sent to the
    // picker itself.
    QPoint mapPoint(QPoint at) { return picker.mapLabel()->mapTo(&picker, at); }
    FakeModels& m_models = models(); // registered before the picker connects to it
    ColorPickerWgt picker;
};

TEST_F(PickerTest, AClickPicksThePixelAndAHueMoveRepicksTheSpot)
{
    // Set before the spy exists, so that the first recorded signal comes from the click alone.
    picker.hueSlider()->setValue(200);
    QSignalSpy edited(&picker, &ColorPickerWgt::colorEdited);
    const QPoint at(150, 40);
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, mapPoint(at));
    ASSERT_EQ(edited.count(), 1);
    // the colour the map label shows at that point (inside its 1-pixel frame)
    const auto shownAt = [&](QPoint p) { return picker.mapLabel()->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0); };
    EXPECT_EQ(edited.at(0).at(0).value<QColor>().rgb(), shownAt(at));
    EXPECT_EQ(picker.pickPos(), at);

    // Moving the hue redraws the map but keeps the picked spot, so the colour under it changes and
    // is reported as an edit. shownAt grabs the label again and so compares with the new map.
    picker.hueSlider()->setValue(20);
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.at(1).at(0).value<QColor>().rgb(), shownAt(at));
    EXPECT_NE(edited.at(1).at(0).value<QColor>().rgb(), edited.at(0).at(0).value<QColor>().rgb());
    EXPECT_EQ(picker.pickPos(), at);

    // a press outside the map changes nothing
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(2, picker.height() - 2));
    EXPECT_EQ(edited.count(), 2);
    uitest::saveArtefact(&picker, "ui-colour-picker");
}

TEST_F(PickerTest, ATypedColourPlacesTheMarker)
{
    // Grey comes last because the checks after the loop look at the state it leaves: no
    // saturation, so the marker sits at the left edge.
    for (const QColor& typed : {QColor(40, 120, 200), QColor(200, 30, 30), QColor(128, 128, 128)}) {
        ColorEditWgt* inputs = picker.colorInputs();
        for (int i = 0; i < 3; ++i) {
            inputs->channelInput(i)->setText(QString::number(i == 0 ? typed.red() : i == 1 ? typed.green() : typed.blue()));
            // Setting text from code does not finish an edit, so the signal is sent by hand. The
            // channels arrive one by one and pass through mixed colours; only the result of the
            // third is compared.
            emit inputs->channelInput(i)->editingFinished();
        }
        EXPECT_EQ(picker.currentColor().rgb(), typed.rgb());
        const QColor under = picker.mapImage().toImage().pixelColor(picker.pickPos());
        // The marker can only stand on whole pixels, so the map colour there may differ slightly
        // from the typed one.
        EXPECT_LE(std::abs(under.red() - typed.red()), 3) << typed.name().toStdString();
        EXPECT_LE(std::abs(under.green() - typed.green()), 3) << typed.name().toStdString();
        EXPECT_LE(std::abs(under.blue() - typed.blue()), 3) << typed.name().toStdString();
    }
    EXPECT_EQ(picker.hueSlider()->value(), 0); // grey has no hue
    EXPECT_EQ(picker.pickPos().x(), 0);
}

TEST_F(PickerTest, SemiTransparentAndWheel)
{
    picker.setSemiTransparentState(Qt::Checked);
    EXPECT_FALSE(picker.opacitySlider()->isEnabled());
    QSignalSpy edited(&picker, &ColorPickerWgt::colorEdited);
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, mapPoint(QPoint(100, 30)));
    ASSERT_EQ(edited.count(), 1);
    // While the box is ticked, picks take the configured opacity instead of the slider's. The
    // tolerance is one step of an 8-bit alpha.
    EXPECT_NEAR(edited.at(0).at(0).value<QColor>().alphaF(), ConfigMgr::semiTransparentOpacity(), 1.0 / 255);
    picker.setSemiTransparentState(Qt::Unchecked);
    EXPECT_TRUE(picker.opacitySlider()->isEnabled());

    const int hue = picker.hueSlider()->value();
    // An angle delta of 120 is one notch of a usual wheel. The hue slider has to ignore it.
    QWheelEvent wheel(QPointF(10, 8), picker.hueSlider()->mapToGlobal(QPoint(10, 8)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker.hueSlider(), &wheel);
    EXPECT_EQ(picker.hueSlider()->value(), hue);
}

TEST_F(PickerTest, FollowsOnePickedModelOnly)
{
    QSignalSpy changed(&picker, &ColorPickerWgt::colorChanged);
    models().pick({QColor(30, 160, 90)});
    EXPECT_EQ(picker.currentColor(), QColor(30, 160, 90));
    EXPECT_EQ(changed.count(), 1);
    // With two models picked there is no single colour to follow, so the picker keeps the last one
    // and stays silent.
    models().pick({QColor(Qt::red), QColor(Qt::blue)});
    EXPECT_EQ(picker.currentColor(), QColor(30, 160, 90));
    EXPECT_EQ(changed.count(), 1);
    // The fake outlives this test, so its selection is emptied for the next picker.
    models().pick({});
}

} // namespace
