/*
 * Gives all windows one font and one style sheet, and stands between Qt's event delivery and the
 * program's handlers. The constructor loads the font, sets the sheet and then rebuilds the sheet
 * whenever UiStateMgr reports a new font size. notify() catches what a handler throws, keeps the
 * first exception and ends the event loop. event() passes files opened from the desktop to the
 * loader through AppLinks, which works only once wireWorkspace() has filled that slot.
 */
#include "Application.h"

#include "back/ConfigMgr.h"
#include "back/PathMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/AppLinks.h"
#include "util/Utils.h"

#include <QFileOpenEvent>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

namespace {

// The look of the standard widgets in every window; %1 is the scaled height
// of date and spin boxes.
const char* const kBaseSheet =
    "QCheckBox::indicator:unchecked{image:url(:/checkBox-unchecked);}"
    "QCheckBox::indicator:unchecked:hover{image:url(:/checkBox-uncheckedHover);}"
    "QCheckBox::indicator:unchecked:disabled{image:url(:/checkBox-uncheckedDisable);}"
    "QCheckBox::indicator:checked{image:url(:/checkBox-checked);}"
    "QCheckBox::indicator:checked:hover{image:url(:/checkBox-checkedHover);}"
    "QCheckBox::indicator:checked:disabled{image:url(:/checkBox-checkedDisable);}"
    "QCheckBox::indicator:indeterminate{image:url(:/mark-checked);}"
    "QCheckBox::indicator:indeterminate:hover{image:url(:/mark-checked);}"
    "QCheckBox::indicator:indeterminate:disabled{image:url(:/mark-checked);}"
    "QGroupBox::indicator{width:24px;height:24px;}"
    "QGroupBox::indicator:checked{image:url(:/checkBox-checked);}"
    "QGroupBox::indicator:unchecked{image:url(:/checkBox-unchecked);}"
    "QRadioButton::indicator:unchecked{image:url(:/radio-unchecked);}"
    "QRadioButton::indicator:unchecked:hover{image:url(:/radio-uncheckedHover);}"
    "QRadioButton::indicator:unchecked:pressed{image:url(:/radio-uncheckedPress);}"
    "QRadioButton::indicator:unchecked:disabled{image:url(:/radio-uncheckedDisable);}"
    "QRadioButton::indicator:checked{image:url(:/radio-checked);}"
    "QRadioButton::indicator:checked:hover{image:url(:/radio-checkedHover);}"
    "QRadioButton::indicator:checked:pressed{image:url(:/radio-checkedPress);}"
    "QRadioButton::indicator:checked:disabled{image:url(:/radio-checkedDisable);}"
    "QComboBox{background-color:white;padding:3px 8px 3px 8px;border:1px solid #c8c8c8;}"
    "QComboBox:focus{border:1px solid #009ae1;}"
    "QComboBox::drop-down{border:none;}"
    "QComboBox::down-arrow{image:url(:/comboBox-arrow);}"
    "QComboBox::down-arrow:hover{image:url(:/comboBox-arrowHover);}"
    "QComboBox::down-arrow:pressed{image:url(:/comboBox-arrowPress);}"
    "QComboBox::down-arrow:disabled{image:url(:/comboBox-arrowDisable);}"
    "QLineEdit{background-color:white;padding:3px 8px 3px 8px;border:1px solid #c8c8c8;}"
    "QLineEdit:focus{border:1px solid #00a0e9;}"
    "QDateTimeEdit,QDoubleSpinBox{height:%1px;padding-left:2px;padding-right:0px;background-color:white;"
    "border:1px solid #c8c8c8;border-radius:4px;}"
    "QDateTimeEdit:focus,QDoubleSpinBox:focus{border:1px solid #009ae1;}"
    "QDateTimeEdit:disabled,QDoubleSpinBox:disabled{color:#808080;background-color:#f0f1f2;}"
    "QDateTimeEdit::up-button,QDoubleSpinBox::up-button{subcontrol-origin:border;subcontrol-position:top right;"
    "width:24px;border-image:url(:/spinBox-up);}"
    "QDateTimeEdit::up-button:hover,QDoubleSpinBox::up-button:hover{border-image:url(:/spinBox-upHover);}"
    "QDateTimeEdit::up-button:pressed,QDoubleSpinBox::up-button:pressed{border-image:url(:/spinBox-upPress);}"
    "QDateTimeEdit::down-button,QDoubleSpinBox::down-button{subcontrol-origin:border;"
    "subcontrol-position:bottom right;width:24px;border-image:url(:/spinBox-down);}"
    "QDateTimeEdit::down-button:hover,QDoubleSpinBox::down-button:hover{border-image:url(:/spinBox-downHover);}"
    "QDateTimeEdit::down-button:pressed,QDoubleSpinBox::down-button:pressed{border-image:url(:/spinBox-downPress);}"
    "QFrame[frameShape=\"4\"],QFrame[frameShape=\"5\"]{color:#e7e7e7;}"
    "QListWidget::item{background-color:white;height:40px;}"
    "QListWidget::item:hover{background-color:#f5f5f7;}"
    "QListWidget::item:selected{background-color:#eaeaec;color:black;}"
    "QProgressBar{min-height:6px;max-height:6px;background-color:#d8d8d8;border:none;border-radius:3px;}"
    "QProgressBar::chunk{background-color:#2ec377;border-radius:3px;}"
    "QScrollBar:vertical{width:6px;background:#fafafa;margin:0px;}"
    "QScrollBar:horizontal{height:6px;background:#fafafa;margin:0px;}"
    "QScrollBar::handle{background:#cacacc;border-radius:3px;}"
    "QScrollBar::handle:vertical{min-height:20px;}"
    "QScrollBar::handle:horizontal{min-width:20px;}"
    "QScrollBar::handle:hover{background:#9ca1b1;}"
    "QScrollBar::handle:disabled{background:#d9dbde;}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0px;height:0px;}"
    "QMenuBar{background-color:#e6e6e6;color:black;min-height:30px;}"
    "QMenuBar::item:selected{background-color:#0098e4;}"
    "QMenu::item{background-color:white;}"
    "QMenu::item:selected{background-color:#dddddd;}"
    "QMenu::item:pressed{background-color:#00a0e9;}";

} // namespace

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    updateFont();
    updateStyleSheet();
    // Only the sheet follows the font size; the font set by updateFont() stays as it is.
    connect(&UiStateMgr::inst(), &UiStateMgr::fontSizeChanged, this, [this] { updateStyleSheet(); });
}

Application::~Application() = default;

QString Application::fontFamily()
{
    // Taken by name: the collection's first face is another region's.
    return QStringLiteral("Noto Sans CJK SC");
}

void Application::updateFont()
{
    // Keeps repeated calls from piling up copies of the font. It drops every font the application
    // has added, not just this one.
    QFontDatabase::removeAllApplicationFonts();
    // Used only in the failure message; the same font file serves every language.
    const QString language = ConfigMgr::inst().general_.language;
    const int id = QFontDatabase::addApplicationFont(
        Utils::joinPath(PathMgr::inst().fontDir, QStringLiteral("NotoSansCJK-Regular.ttc")));
    // A negative id means that the file is missing or cannot be read as a font. The application
    // font then stays as it was, while the style sheet goes on naming the family and Qt
    // substitutes another.
    if (id < 0) {
        std::printf("load language (%s) font fail\n", language.toLocal8Bit().constData());
        std::fflush(stdout);
        return;
    }
    if (!QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        std::printf("load font\n");
        std::fflush(stdout);
        // The 12 is in points. Widgets take their size in pixels from the style sheet, which
        // overrides this font.
        setFont(QFont(fontFamily(), 12));
    }
}

// The font rule alone, for the current size. styleSheetFor() ends with the same rule, so a change
// to one belongs in the other.
QString Application::fontStyleSheet()
{
    // Each arg() fills the lowest marker still left, so the family has to come before the size.
    return QStringLiteral("QWidget{font-family: %1;font-size:%2px;}")
        .arg(fontFamily())
        .arg(UiStateMgr::fontPixelSize(UiStateMgr::inst().fontSize));
}

// Depends only on the size passed in and not on the current one, so a sheet can be built for any
// size without switching to it.
QString Application::styleSheetFor(int fontSize)
{
    // The cast cuts off the fraction: a factor of 1.25 gives 40 px, and 1.3 gives 41 rather than
    // 41.6.
    const int height = static_cast<int>(32 * Utils::fontScaleFactor(fontSize));
    // The height is filled in before the font rule is joined on; the other way round, arg() would
    // put the height in place of the font family as well. The base sheet may hold no marker but
    // %1, since only one value is supplied for it.
    return QString::fromLatin1(kBaseSheet).arg(height) + QStringLiteral("QWidget{font-family: %1;font-size:%2px;}")
                                                             .arg(fontFamily())
                                                             .arg(UiStateMgr::fontPixelSize(fontSize));
}

void Application::updateStyleSheet()
{
    // Setting the sheet on the application restyles every widget, so this is costly while many
    // windows are open.
    setStyleSheet(styleSheetFor(UiStateMgr::inst().fontSize));
}

// Returns -1 when notify() has ended the loop because of an exception.
int Application::exec()
{
    return QApplication::exec();
}

// Qt delivers events through this method, so one try block covers the handlers they reach. An
// exception must not travel on into Qt's event loop, which is not built to be unwound.
bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The first one ends the run; later ones during the unwinding are
        // dropped.
        if (!m_exception)
            m_exception = std::current_exception();
        // This is QCoreApplication::exit, which the class scope finds before the C function of
        // that name. It tells the event loops to return with -1 and does not end the process on
        // the spot.
        exit(-1);
        // The event whose handler threw is reported as not handled.
        return false;
    }
}

// macOS sends FileOpen to the application object when the user opens a file with the program;
// other events go to the base class.
bool Application::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        // Straight to the load controller, whether or not the main window
        // stands yet; it decides what is accepted.
        AppLinks& links = AppLinks::inst();
        // Calling an empty std::function would throw. Before the slot is filled the file is passed
        // over, and the event still counts as handled.
        if (links.loadFiles)
            links.loadFiles({static_cast<QFileOpenEvent*>(event)->file()}, false);
        return true;
    }
    return QApplication::event(event);
}
