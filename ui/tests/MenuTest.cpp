/*
 * Checks small widgets of the UI toolkit: a menu that retranslates itself, a text button's style
 * sheet and a label that follows the theme. The menu test defines its own translator and lets Qt's
 * LanguageChange event reach the menu, and the label test switches the theme in the shared UI
 * state and puts the old one back.
 */
#include "core/UiStateMgr.h"
#include "util/BrtTextBtn.h"
#include "util/PellPushButton.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTest>
#include <QTranslator>

namespace {

// A menu whose texts come from the installed catalogue.
class FileMenu : public PellMenu
{
public:
    FileMenu()
    {
        addAction(&m_open);
        translate();
    }
    // The constructor calls this for the first text, and a language change has to lead here again
    // for the menu to follow.
    void translate() override { m_open.setText(QCoreApplication::translate("menu", "Open")); }
    QAction m_open;
};

class GermanMenus : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means no translation, so Qt goes on to the next translator or the source
        // text.
        return QByteArray(context) == "menu" && QByteArray(source) == "Open" ? QStringLiteral("Öffnen") : QString();
    }
    // Nothing is loaded into the base class, so it would report itself empty, and Qt sends no
    // LanguageChange for an empty translator.
    bool isEmpty() const override { return false; }
};

TEST(PellMenuTest, RetranslatesAndIsRounded)
{
    FileMenu menu;
    EXPECT_EQ(menu.m_open.text(), "Open");
    GermanMenus german;
    QCoreApplication::installTranslator(&german);
    // The application posts LanguageChange to its top-level widgets, so the text changes only once
    // posted events are delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(menu.m_open.text(), QString::fromUtf8("Öffnen"));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(menu.m_open.text(), "Open");

    menu.resize(160, 80);
    // The menu is not shown, and Qt holds back resize events for hidden widgets, so the event that
    // builds the mask is sent by hand.
    QResizeEvent resize(QSize(160, 80), QSize());
    QCoreApplication::sendEvent(&menu, &resize);
    EXPECT_FALSE(menu.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(menu.mask().contains(QPoint(5, 5)));
    EXPECT_TRUE(menu.mask().contains(QPoint(80, 0)));
    EXPECT_TRUE(menu.styleSheet().contains("QMenu::item{min-height:32px;"));
}

TEST(TextBtnTest, ColoursAndAlignment)
{
    TextBtn button("center", nullptr);
    const QString style = button.styleSheet();
    EXPECT_TRUE(style.contains("color: #00a0e9; text-align: center")) << style.toStdString();
    EXPECT_TRUE(style.contains(".QPushButton:hover {color:#29afec;}"));
    EXPECT_TRUE(style.contains("background: transparent"));
    button.setFontColor("#111111", "#222222", "#333333", "#444444");
    EXPECT_TRUE(button.styleSheet().contains(".QPushButton:disabled {color:#444444;}"));
    // the rules reach the button: its background stays transparent
    button.setText("Details");
    button.resize(80, 24);
    // Grabbing renders the button, so a rule that parses but does not apply would show up as an
    // opaque pixel.
    const QImage image = button.grab().toImage();
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
}

TEST(IconTextLblTest, FollowsTheTheme)
{
    IconTextLbl label(120, 20, ":/info-connect", "Connected");
    EXPECT_EQ(label.iconLabel()->size(), QSize(20, 20));
    // The icon takes a square as high as the label, which leaves 120 - 20 = 100 for the text.
    EXPECT_EQ(label.textLabel()->size(), QSize(100, 20));
    UiStateMgr& state = UiStateMgr::inst();
    const UiThemeType before = state.uiThemeType;
    state.setUiThemeType(UiThemeDark, nullptr);
    EXPECT_EQ(label.textLabel()->styleSheet(), "QLabel{color: white;}");
    state.setUiThemeType(UiThemeLight, nullptr);
    EXPECT_EQ(label.textLabel()->styleSheet(), "QLabel{color: black;}");
    // A theme value outside the known ones gets the black text too.
    state.setUiThemeType(UiThemeType(9), nullptr);
    EXPECT_EQ(label.textLabel()->styleSheet(), "QLabel{color: black;}");
    state.setUiThemeType(before, nullptr);
}

} // namespace
