/*
 * Builds the preferences window and moves values between its controls and the shared general_
 * settings. Combo items carry the stored value as item data, so loading and saving go by value
 * while translate() swaps the captions. Selecting a row of the page list runs onListItemChanged(),
 * which picks the page and the visible controls. exec() loads the general controls before the
 * dialog runs; onOk() writes them back and notifies the managers. Sizes follow the shortcut page:
 * onFontSizeChanged() starts from its width, and fitGeneralPageHeight() takes its height as the
 * least.
 */
#include "dialogs/PrefDlg.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/ShortcutDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <logging/EventTracker.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Each name is both the caption and the stored value, so after renaming one, a setting written
// with the old name no longer finds its item.
const char* const kLogLevels[] = {"trace", "debug", "info", "warning", "error", "fatal"};

// Selects the item that carries the value; none when no item does.
void selectData(QComboBox& combo, const QVariant& value)
{
    combo.setCurrentIndex(combo.findData(value));
}

// The items start without captions; setTexts() fills them in by position, so the order here must
// match the TextId list in translate(). For m_smoothCombo, {0, 2, 4} meets {None2, Low, High}: the
// item captioned Low carries 2.
void addValues(QComboBox& combo, std::initializer_list<int> values)
{
    for (int value : values)
        combo.addItem(QString(), value);
}

// Touches captions only: setItemText() leaves the item data and the current index alone, so
// translating again keeps what the user has picked.
void setTexts(QComboBox& combo, std::initializer_list<TextId> texts)
{
    int i = 0;
    for (TextId id : texts)
        combo.setItemText(i++, TextMgr::get(id));
}

// QCheckBox does not wrap its own caption, so the text goes into a separate label, which gets the
// rest of the row through stretch 1. The row has no parent until the caller adds it to a layout,
// which then owns it.
QHBoxLayout* checkRow(QCheckBox& check, QLabel& text)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&check, 0);
    row->addWidget(&text, 1);
    return row;
}

int textWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.boundingRect(text).width();
}

} // namespace

// The steps depend on their order. translate() needs the list items made by initialize(), and it
// already sizes the dialog while the general page has no layout. Row 0 is selected after
// connectEvent(), so that onListItemChanged() runs and hides the controls that must stay out of
// sight. The queued call sizes everything once more when the event loop runs, after construction
// is complete.
PrefDlg::PrefDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    , m_languageCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_themeCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_fontSizeCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_unitsCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_decimalsCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_smoothCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_logLevelCombo(QStringLiteral("#cccccc"), QStringLiteral("#00a3ec"))
    , m_shortcutPage(new ShortcutDlg(this))
{
    m_generalPage.setParent(this);
    initialize();
    translate();
    setupLayout();
    connectEvent();
    m_pageList.setCurrentRow(0);
    QMetaObject::invokeMethod(
        this, [this] { onFontSizeChanged(UiStateMgr::inst().fontSize); }, Qt::QueuedConnection);
}

void PrefDlg::initialize()
{
    for (const DatLanguage& language : DataMgr::inst().languages)
        m_languageCombo.addItem(language.name, language.code);
    m_precisionSpin.setRange(0.01, 1.0);
    m_precisionSpin.setDecimals(2);
    m_precisionSpin.setSingleStep(0.01);
    m_logLevelCombo.setObjectName(QStringLiteral("logLevelCombo"));
    for (const char* level : kLogLevels)
        m_logLevelCombo.addItem(QString::fromLatin1(level), QString::fromLatin1(level));
    addValues(m_themeCombo, {UiThemeLight, UiThemeDark});
    addValues(m_unitsCombo, {UnitMillimeter, UnitCentimeter, UnitMeter, UnitInch});
    addValues(m_decimalsCombo, {DecimalOne, DecimalTwo, DecimalThree});
    addValues(m_fontSizeCombo, {FontSmall, FontNormal, FontLarge});
    addValues(m_smoothCombo, {0, 2, 4});
    selectData(m_smoothCombo, ConfigMgr::inst().general_.smooth);
    for (QLabel* text : {&m_updateText, &m_layoutText, &m_defectText, &m_loadingText})
        text->setWordWrap(true);
    m_generalPage.setObjectName(QStringLiteral("generalWgt"));
    m_generalPage.setStyleSheet(QStringLiteral("QWidget#generalWgt{border: 1px solid #dddddd}"));

    const int itemHeight = int(32 * Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
    for (int i = 0; i < 2; ++i)
        (new QListWidgetItem(&m_pageList))->setSizeHint(QSize(width(), itemHeight));
    m_pageList.setStyleSheet(QStringLiteral("QListWidget{border:none;};QListWidget::Item{min-height:40px;}"));
    m_pageList.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageList.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_themeLabel.hide();
    m_themeCombo.hide();
    m_themeCombo.setEnabled(false);
}

void PrefDlg::setupLayout()
{
    // The controls are members, yet the layout makes them children of m_generalPage. Members are
    // destroyed in reverse order of declaration, so each control leaves its parent before
    // m_generalPage goes. If m_generalPage were declared after them, its destructor would delete
    // objects that were not created with new.
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, 110);
    grid->setColumnMinimumWidth(1, 140);
    grid->setVerticalSpacing(16);
    grid->setHorizontalSpacing(20);
    const auto labelled = [grid](int row, QLabel& label, QWidget& control) {
        grid->addWidget(&label, row, 0, Qt::AlignLeft);
        grid->addWidget(&control, row, 1, Qt::AlignRight);
    };
    labelled(0, m_languageLabel, m_languageCombo);
    labelled(1, m_themeLabel, m_themeCombo);
    labelled(2, m_fontSizeLabel, m_fontSizeCombo);
    labelled(3, m_smoothLabel, m_smoothCombo);
    labelled(4, m_logLevelLabel, m_logLevelCombo);
    // Row 5 holds no widget; it is a gap between the combo boxes and the check boxes.
    grid->setRowMinimumHeight(5, 10);
    grid->addLayout(checkRow(m_loadingCheck, m_loadingText), 6, 0, 1, 2);
    grid->addLayout(checkRow(m_layoutCheck, m_layoutText), 7, 0, 1, 2);
    grid->addLayout(checkRow(m_updateCheck, m_updateText), 8, 0, 1, 2);
    grid->addLayout(checkRow(m_defectCheck, m_defectText), 9, 0, 1, 2);
    labelled(10, m_precisionLabel, m_precisionSpin);
    labelled(11, m_unitsLabel, m_unitsCombo);
    labelled(12, m_decimalsLabel, m_decimalsCombo);
    grid->addWidget(&m_statisticsCheck, 13, 0, 1, 2, Qt::AlignLeft);

    auto* page = new QVBoxLayout(&m_generalPage);
    page->setContentsMargins(10, 16, 10, 10);
    page->addLayout(grid);
    page->addStretch();

    auto* left = new QVBoxLayout();
    left->addWidget(&m_pageList);
    left->addStretch();
    m_pages = new QStackedLayout();
    m_pages->addWidget(&m_generalPage);
    m_pages->addWidget(m_shortcutPage);
    m_pages->setCurrentWidget(&m_generalPage);
    auto* middle = new QHBoxLayout();
    middle->setSpacing(16);
    middle->addLayout(left);
    middle->addLayout(m_pages);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(&m_ok);
    buttons->addSpacing(20);
    buttons->addWidget(&m_cancel);
    buttons->addStretch();

    mainLayout()->setContentsMargins(22, 16, 22, 22);
    mainLayout()->addLayout(middle);
    mainLayout()->addSpacing(30);
    mainLayout()->addLayout(buttons);
}

void PrefDlg::connectEvent()
{
    // activated() comes only from a choice by the user, unlike currentIndexChanged(), so selecting
    // the stored value in loadSettings() records no event.
    connect(&m_smoothCombo, QOverload<int>::of(&QComboBox::activated), this, &PrefDlg::onSmoothnessPicked);
    connect(&m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_ok, &QPushButton::clicked, this, &PrefDlg::onOk);
    connect(&m_pageList, &QListWidget::currentItemChanged, this, &PrefDlg::onListItemChanged);
}

void PrefDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::Preferences));
    // One entry per list item, in row order. initialize() makes two items; a third would read past
    // this array and would also need its own case in onListItemChanged().
    const TextId pages[] = {TextId::GeneralSettings, TextId::ShortcutsSettings};
    for (int i = 0; i < m_pageList.count(); ++i) {
        m_pageList.item(i)->setText(TextMgr::get(pages[i]));
        m_pageList.item(i)->setToolTip(TextMgr::get(pages[i]));
    }
    m_languageLabel.setText(TextMgr::get(TextId::Language));
    m_themeLabel.setText(TextMgr::get(TextId::UITheme));
    m_fontSizeLabel.setText(TextMgr::get(TextId::FontSize));
    m_smoothLabel.setText(TextMgr::get(TextId::SurfaceSmoothness));
    m_logLevelLabel.setText(QCoreApplication::translate("def", "Log Level"));
    m_precisionLabel.setText(TextMgr::get(TextId::SLCDisplayPrecision));
    m_unitsLabel.setText(TextMgr::get(TextId::DisplayUnits));
    m_decimalsLabel.setText(TextMgr::get(TextId::DecimalPlaces));
    setTexts(m_themeCombo, {TextId::LightTheme, TextId::DarkTheme});
    setTexts(m_fontSizeCombo, {TextId::Small, TextId::Medium, TextId::Large});
    setTexts(m_smoothCombo, {TextId::None2, TextId::Low, TextId::High});
    setTexts(m_unitsCombo, {TextId::Millimeters, TextId::Centimeters, TextId::Meters, TextId::Inches});
    setTexts(m_decimalsCombo, {TextId::N0X1DecimalPlace, TextId::N0Xx2DecimalPlaces, TextId::N0Xxx3DecimalPlaces});
    m_loadingText.setText(TextMgr::get(TextId::DisplayTheModelLoadingConfirmationPanel));
    m_layoutText.setText(TextMgr::get(TextId::AutoLayoutNewlyImportedModel));
    m_updateText.setText(TextMgr::get(TextId::CheckForUpdatesAfterStartUp));
    m_defectText.setText(TextMgr::get(TextId::AutoDetectTheDefectsOfNewly));
    m_statisticsCheck.setText(TextMgr::get(TextId::AutomaticallySendUsageStatisticsToBrantel));
    m_ok.setText(TextMgr::get(TextId::OK));
    m_cancel.setText(TextMgr::get(TextId::Cancel));
    // Other captions have other widths, so the sizes are worked out again after each translation.
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void PrefDlg::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    // Comes first because the width and height of the shortcut page are read further down.
    m_shortcutPage->onFontChanged(size);

    const QFontMetrics metrics(font());
    const int itemHeight = int(32 * s);
    int widest = int(160 * s);
    for (int i = 0; i < m_pageList.count(); ++i)
        m_pageList.item(i)->setSizeHint(QSize(width(), itemHeight));
    // The rows also need the item margins and the frame, or the delegate
    // cuts the longer captions ("Tastenkürzel-Einstellungen").
    QStyleOptionViewItem option;
    option.initFrom(&m_pageList);
    option.font = m_pageList.font();
    const int margins = 2 * (m_pageList.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &m_pageList) + 1)
                        + 2 * m_pageList.frameWidth();
    for (int i = 0; i < m_pageList.count(); ++i) {
        const QFontMetrics itemMetrics(m_pageList.item(i)->font());
        const QString text = m_pageList.item(i)->text();
        // The ink of a text can be wider than its advance or the reverse, so the larger one
        // counts. At scale 1, a caption of 190 pixels with margins of 6 gives 190 + 6 + 4 = 200,
        // which replaces the initial 160; a caption of 100 leaves 160 in place.
        const int needed = std::max(textWidth(itemMetrics, text), itemMetrics.horizontalAdvance(text));
        widest = std::max(widest, needed + margins + 4);
    }
    // Exactly as high as its rows, since the scroll bars are off: two rows at scale 1 give 64
    // pixels.
    m_pageList.setFixedSize(widest, int(float(m_pageList.count()) * 32 * s));
    m_generalPage.setFixedWidth(m_shortcutPage->width() + (size == FontLarge ? 50 : 0));

    // The combo boxes and the precision box share one width, that of the three-decimals caption
    // plus 40 pixels. A longer caption in another box does not widen them.
    const int controlWidth = textWidth(metrics, TextMgr::get(TextId::N0Xxx3DecimalPlaces)) + 40;
    for (ComboBox* combo : {&m_languageCombo, &m_themeCombo, &m_fontSizeCombo, &m_unitsCombo, &m_decimalsCombo,
                            &m_smoothCombo, &m_logLevelCombo})
        combo->setFixedSize(controlWidth, itemHeight);
    m_precisionSpin.setFixedWidth(controlWidth);
    m_ok.setMinimumWidth(int(60 * s));
    m_cancel.setMinimumWidth(int(60 * s));

    fitGeneralPageHeight();
    setFixedWidth(m_pageList.width() + m_generalPage.width() + 54);
    // Wrapped texts know their final width only after the next layout pass.
    QTimer::singleShot(0, this, [this] { fitGeneralPageHeight(); });
}

// Gives the general page the largest of three heights: that of the shortcut page, the layout's
// height at the page width, and the layout's minimum. At scale 1 the shortcut page sets itself to
// 420, so a layout that asks for 390 still gets 420, while one that asks for 450 gets 450.
void PrefDlg::fitGeneralPageHeight()
{
    QLayout* layout = m_generalPage.layout();
    // True when translate() gets here from the constructor, before setupLayout(). The shortcut
    // page's height serves until the deferred call finds a layout.
    if (!layout) {
        m_generalPage.setFixedHeight(m_shortcutPage->height());
        return;
    }
    // Polishing applies style sheets and fonts, which must be in place before anything is
    // measured.
    m_generalPage.ensurePolished();
    for (QWidget* child : m_generalPage.findChildren<QWidget*>())
        child->ensurePolished();
    QLabel* const texts[] = {&m_updateText, &m_layoutText, &m_defectText, &m_loadingText};
    // Clears the minimum of an earlier pass; otherwise a text that now wraps into fewer lines
    // would keep its old height.
    for (QLabel* text : texts)
        text->setMinimumHeight(0);
    layout->invalidate();
    // activate() lays the page out at once, so the label widths read next belong to the current
    // page width.
    layout->activate();
    // Reserves the height the wrapped text needs at the label's real width. A label without a
    // width yet, or a result of -1, counts as 0.
    for (QLabel* text : texts)
        text->setMinimumHeight(text->width() > 0 ? std::max(0, text->heightForWidth(text->width())) : 0);
    // The new minimum heights make the cached layout sizes stale, so they are dropped before the
    // layout is asked again.
    layout->invalidate();
    const int forWidth = layout->hasHeightForWidth() ? layout->totalHeightForWidth(m_generalPage.width())
                                                     : layout->totalSizeHint().height();
    m_generalPage.setFixedHeight(
        std::max({m_shortcutPage->height(), forWidth, layout->totalMinimumSize().height()}));
}

void PrefDlg::onListItemChanged()
{
    // Row 0 is the general page and row 1 the shortcut page. With no current row (-1) the general
    // page is chosen, but the controls in shown[] are hidden.
    const bool general = m_pageList.currentRow() == 0;
    QWidget* const shown[] = {&m_languageLabel, &m_languageCombo, &m_themeLabel,   &m_themeCombo,
                              &m_fontSizeLabel, &m_fontSizeCombo, &m_smoothLabel,  &m_smoothCombo,
                              &m_logLevelLabel, &m_logLevelCombo, &m_loadingCheck, &m_loadingText,
                              &m_layoutCheck,   &m_layoutText,    &m_updateCheck,  &m_updateText,
                              &m_defectCheck,   &m_defectText};
    for (QWidget* widget : shown)
        widget->setVisible(general);
    // Hidden one by one, because a child that was not hidden explicitly appears together with its
    // page.
    QWidget* const neverShown[] = {&m_precisionLabel, &m_precisionSpin, &m_unitsLabel,     &m_unitsCombo,
                                   &m_decimalsLabel,  &m_decimalsCombo, &m_statisticsCheck};
    for (QWidget* widget : neverShown)
        widget->setVisible(false);
    // Null until setupLayout() has created the stack.
    if (m_pages)
        m_pages->setCurrentWidget(m_pageList.currentRow() == 1 ? static_cast<QWidget*>(m_shortcutPage)
                                                               : &m_generalPage);
}

void PrefDlg::loadSettings()
{
    const CfgGeneral& g = ConfigMgr::inst().general_;
    selectData(m_logLevelCombo, g.logLevel);
    selectData(m_languageCombo, g.language);
    m_precisionSpin.setValue(double(g.slcPrecision));
    // Read back from the box, which has by now limited the value to 0.01 to 1.0 and rounded it to
    // two decimals.
    m_loadedPrecision = m_precisionSpin.value();
    m_updateCheck.setChecked(g.autoCheckUpdate);
    m_layoutCheck.setChecked(g.autoLayoutToPlatform);
    m_defectCheck.setChecked(g.autoCheckModel);
    m_loadingCheck.setChecked(g.modelConfirm);
    selectData(m_themeCombo, g.uiThemeType);
    m_statisticsCheck.setChecked(g.privacy);
    selectData(m_unitsCombo, g.unit);
    selectData(m_decimalsCombo, g.decimal);
    // A dialog last closed on the shortcut page opens on the general page again.
    m_pageList.setCurrentRow(0);
    selectData(m_fontSizeCombo, g.fontSize);
    selectData(m_smoothCombo, g.smooth);
}

int PrefDlg::exec()
{
    // The dialog object can be run repeatedly. Loading at each run replaces the general choices
    // left over from a run that was cancelled.
    loadSettings();
    return QDialog::exec();
}

// Settings that act at once are compared with the stored value first, so a manager is called only
// for a real change, and the field is written before that call. syncGeneral() follows the last
// assignment, so one write covers them all. The shortcuts live in a record of their own, which
// updateShortcuts() handles before accept() ends the dialog.
void PrefDlg::onOk()
{
    CfgGeneral& g = ConfigMgr::inst().general_;
    UiStateMgr& ui = UiStateMgr::inst();
    g.logLevel = m_logLevelCombo.currentData().toString();
    // A stored language outside the table shows no item; it is kept rather
    // than replaced by an empty one.
    if (m_languageCombo.currentIndex() >= 0) {
        const QString language = m_languageCombo.currentData().toString();
        if (language != g.language) {
            g.language = language;
            TextMgr::retranslate();
        }
    }
    // The precision, units, decimals and statistics controls are never
    // shown: their settings change only when the control itself changed.
    const double precision = m_precisionSpin.value();
    // Both tests are needed. A stored 0.126 is shown and remembered as 0.13; left alone, the first
    // difference is 0 and 0.126 survives, although the second is 0.004. The second test skips the
    // message when the new value equals the stored one.
    if (std::fabs(precision - m_loadedPrecision) > 0.001 && std::fabs(precision - double(g.slcPrecision)) > 0.001) {
        g.slcPrecision = float(precision);
        GraphMgr::inst().setSlcPrecision(g.slcPrecision);
        PellMsgDlg::information(this, TextMgr::get(TextId::SLCDisplayPrecisionIsModifiedValid));
    }
    const int smooth = m_smoothCombo.currentData().toInt();
    if (smooth != g.smooth)
        g.smooth = smooth;
    const int theme = m_themeCombo.currentData().toInt();
    if (theme != g.uiThemeType) {
        g.uiThemeType = theme;
        ui.setUiThemeType(UiThemeType(theme), this);
    }
    g.autoCheckUpdate = m_updateCheck.isChecked();
    g.autoLayoutToPlatform = m_layoutCheck.isChecked();
    g.autoCheckModel = m_defectCheck.isChecked();
    g.modelConfirm = m_loadingCheck.isChecked();
    g.privacy = m_statisticsCheck.isChecked();
    // Without a selected item currentData() is invalid and toInt() gives 0, which would overwrite
    // a stored unit that is not in the list. The decimals below are guarded in the same way.
    if (m_unitsCombo.currentIndex() >= 0 && m_unitsCombo.currentData().toInt() != g.unit) {
        g.unit = m_unitsCombo.currentData().toInt();
        ui.setUnitFormat(UnitFormat(g.unit));
    }
    if (m_decimalsCombo.currentIndex() >= 0 && m_decimalsCombo.currentData().toInt() != g.decimal) {
        g.decimal = m_decimalsCombo.currentData().toInt();
        ui.setDecimalFormat(DecimalFormat(g.decimal));
    }
    const int fontSize = m_fontSizeCombo.currentData().toInt();
    if (fontSize != g.fontSize) {
        g.fontSize = fontSize;
        ui.setFontSize(FontSize(fontSize), this);
    }
    ConfigMgr::syncGeneral();
    m_shortcutPage->updateShortcuts();
    accept();
}

void PrefDlg::onSmoothnessPicked(int index)
{
    // Recorded at the pick, whether the dialog is then confirmed or not.
    const int value = m_smoothCombo.itemData(index).toInt();
    if (value == 2)
        EventTracker::instance()->track(ModelCheckEvent::SurfaceSmoothnessLow, QJsonObject());
    else if (value == 0)
        EventTracker::instance()->track(ModelCheckEvent::SurfaceSmoothnessNone, QJsonObject());
}

#include "moc_PrefDlg.cpp"
