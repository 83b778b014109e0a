/*
 * Shows a five-step guided tour over the 3D view, as a stack whose pages 1 to 5 each centre one
 * text card and whose empty page 0 stands for no tour. A card reports a button click as
 * indexChanged with the page to go to; the overlay switches to it, shows or hides itself and
 * signals whether the file panel should be hidden. Veil and outline are worked out at each repaint
 * from the current page and the panel rectangles the OverlayMenu gives at that moment.
 */
#include "overlay/WizardMenu.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "overlay/OverlayMenu.h"
#include "util/Utils.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace {

const char* const kLightButton =
    "QPushButton{background-color: white;color: black;border-radius: 3px;padding:5px 15px 5px 15px}"
    "QPushButton:hover{color:#29adea;}QPushButton:pressed{color:#0093d2;}QPushButton:disabled{color:#cccccc;}";
const char* const kSkipButton =
    "QPushButton{background-color: transparent;color:white;text-decoration:underline;padding:5px 15px 5px 15px}";

// Inclusive corner pairs, as the tour's drawing is described.
QRect corners(int x1, int y1, int x2, int y2)
{
    // Both corners belong to the rectangle: corners(0, 0, 9, 4) is 10 wide and 5 high, hence the W
    // - 1 and H - 1 of the callers.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

} // namespace

// --- one card -------------------------------------------------------------------------

WizardWgt::WizardWgt(int step, QWidget* parent)
    : TranslateWgt(parent)
    , m_step(step)
{
    // Order matters: translate() ends in fontSizeChanged(), which does nothing until setupLayout()
    // has installed the layout, so the card gets its first real size from the onFontSizeChanged()
    // call at the end.
    initialize();
    translate();
    setupLayout();
    for (QPushButton* b : {&m_take, &m_prev, &m_next, &m_skip})
        connect(b, &QPushButton::clicked, this, &WizardWgt::onBtnClicked);
    updateBtnLblVisible();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void WizardWgt::initialize()
{
    for (QPushButton* b : {&m_take, &m_prev, &m_next})
        b->setStyleSheet(QString::fromLatin1(kLightButton));
    m_skip.setStyleSheet(QString::fromLatin1(kSkipButton));
    updateStyle();
}

void WizardWgt::updateStyle()
{
    const int px = UiStateMgr::fontPixelSize(UiStateMgr::inst().fontSize);
    for (QLabel* l : {&m_welcomeTitle, &m_printersTitle, &m_projectTitle, &m_toolsTitle, &m_validateTitle}) {
        l->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;font:bold %1px;}").arg(px + 2));
        l->setWordWrap(true);
    }
    for (QLabel* l : {&m_welcomeBody, &m_bullet1, &m_bullet2, &m_bullet3, &m_printersBody, &m_projectBody1,
                      &m_projectBody2, &m_toolsBody, &m_validateBody}) {
        l->setStyleSheet(QStringLiteral("QLabel{color:#ffffff;font:%1px;}").arg(px));
        l->setWordWrap(true);
    }
}

void WizardWgt::translate()
{
    m_take.setText(TextMgr::get(TextId::TakeATour));
    m_prev.setText(TextMgr::get(TextId::PrevStep));
    m_next.setText(TextMgr::get(m_step == 5 ? TextId::CompleteTour : TextId::NextStep));
    m_skip.setText(TextMgr::get(TextId::SkipTheTour));
    m_welcomeTitle.setText(TextMgr::get(TextId::WelcomeToTessaro));
    m_welcomeBody.setText(TextMgr::get(TextId::TessaroIsPowerfulEasyToUse));
    m_bullet1.setText(TextMgr::get(TextId::DirectlyPrepareAndPrintCADFiles));
    m_bullet2.setText(TextMgr::get(TextId::EfficientlyScheduleAndMonitorPrintJobs));
    m_bullet3.setText(TextMgr::get(TextId::LoadFilterAndExportThePrinter));
    m_printersTitle.setText(TextMgr::get(TextId::AllYourPrinters));
    m_printersBody.setText(TextMgr::get(TextId::YourLocalAndRemotePrintersAppear));
    m_projectTitle.setText(TextMgr::get(TextId::OrganizingYourProject));
    m_projectBody1.setText(TextMgr::get(TextId::TheProjectPanelLetsYouManage));
    m_projectBody2.setText(TextMgr::get(TextId::TessaroAutomaticallyArrangesYourModelOnto));
    m_toolsTitle.setText(TextMgr::get(TextId::ToolsForOptimizingPrints));
    m_toolsBody.setText(TextMgr::get(TextId::OptimizeYourTrayArrangementsAssignMaterial));
    m_validateTitle.setText(TextMgr::get(TextId::ValidateBeforePrinting));
    m_validateBody.setText(TextMgr::get(TextId::ViewModelsLetYouViewThe));
    fontSizeChanged(UiStateMgr::inst().fontSize);
}

// The labels of all steps share this one layout, and a box layout gives the hidden ones no room.
// The widgets become children of the card but are destroyed as its members first, which detaches
// them, so Qt does not delete them again.
void WizardWgt::setupLayout()
{
    auto* bullets = new QVBoxLayout();
    bullets->setContentsMargins(0, 0, 0, 0);
    bullets->setSpacing(20);
    bullets->addWidget(&m_bullet1);
    bullets->addWidget(&m_bullet2);
    bullets->addWidget(&m_bullet3);
    auto* indented = new QHBoxLayout();
    indented->setContentsMargins(0, 0, 0, 0);
    indented->setSpacing(0);
    // This indent leaves room for the icons paintEvent() draws, and fontSizeChanged() takes off
    // the same 36 when it measures the bullets; the two have to change together.
    indented->addSpacing(36);
    indented->addLayout(bullets);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(&m_welcomeTitle);
    column->addWidget(&m_welcomeBody);
    column->addLayout(indented);
    for (QLabel* l : {&m_printersTitle, &m_printersBody, &m_projectTitle, &m_projectBody1, &m_projectBody2,
                      &m_toolsTitle, &m_toolsBody, &m_validateTitle, &m_validateBody})
        column->addWidget(l);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(&m_prev);
    buttons->addStretch();
    buttons->addWidget(&m_take);
    buttons->addStretch();
    buttons->addWidget(&m_next);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(column);
    layout->addStretch();
    layout->addLayout(buttons);
    layout->addSpacing(16);
    layout->addLayout(Utils::newCenterWgtsLayout(&m_skip, QBoxLayout::LeftToRight));
}

void WizardWgt::updateBtnLblVisible()
{
    m_take.setVisible(m_step == 1);
    m_prev.setVisible(m_step >= 2);
    m_next.setVisible(m_step >= 2);
    m_skip.setVisible(true);
    // A new label needs an entry here, in updateStyle() and in its step's sum in
    // fontSizeChanged(); without one here it would show on every step.
    const std::pair<QLabel*, int> labels[] = {
        {&m_welcomeTitle, 1}, {&m_welcomeBody, 1},  {&m_bullet1, 1},      {&m_bullet2, 1},      {&m_bullet3, 1},
        {&m_printersTitle, 2}, {&m_printersBody, 2}, {&m_projectTitle, 3}, {&m_projectBody1, 3}, {&m_projectBody2, 3},
        {&m_toolsTitle, 4},   {&m_toolsBody, 4},    {&m_validateTitle, 5}, {&m_validateBody, 5}};
    for (const auto& [label, step] : labels)
        label->setVisible(step == m_step);
}

void WizardWgt::onFontSizeChanged(int size)
{
    // CalcLabelHeight() measures with each label's own font, so the style sheets are set before
    // the size is computed.
    updateStyle();
    fontSizeChanged(size);
}

int WizardWgt::CalcLabelHeight(QLabel* lbl, int widgetW, int indent)
{
    // Estimates the wrapped height in whole lines: text 700 px wide in 368 - 36 = 332 px gives 700
    // / 332 + 1 = 3 lines. An empty text still gets one line, and the max keeps the divisor above
    // zero.
    const QFontMetrics metrics(lbl->font());
    const int available = std::max(1, widgetW - indent);
    return metrics.lineSpacing() * (metrics.horizontalAdvance(lbl->text()) / available + 1);
}

void WizardWgt::fontSizeChanged(int size)
{
    if (!layout())
        return;
    const float f = Utils::fontScaleFactor(size);
    const QFontMetrics metrics(font());
    const int p = metrics.boundingRect(TextMgr::get(TextId::PrevStep)).width();
    const int n = metrics.boundingRect(TextMgr::get(TextId::NextStep)).width();
    const int c = metrics.boundingRect(TextMgr::get(TextId::CompleteTour)).width();
    // Grows past the scaled 400 px when the button texts need it: widths of 140 and 120 give 140 +
    // 120 + 172 = 432. Taking the wider forward text keeps the width independent of the step.
    m_cardW = std::max(static_cast<int>(400 * f), p + std::max(n, c) + 172);
    m_cardH = 450;
    const QMargins margins = layout()->contentsMargins();
    const int w = m_cardW - margins.left() - margins.right();
    int text = 0;
    switch (m_step) {
    case 1:
        text = CalcLabelHeight(&m_welcomeTitle, w, 0) + CalcLabelHeight(&m_welcomeBody, w, 0) +
               CalcLabelHeight(&m_bullet1, w, 36) + CalcLabelHeight(&m_bullet2, w, 36) +
               CalcLabelHeight(&m_bullet3, w, 36) + 188;
        break;
    case 2: text = CalcLabelHeight(&m_printersTitle, w, 0) + CalcLabelHeight(&m_printersBody, w, 0) + 92; break;
    case 3:
        text = CalcLabelHeight(&m_projectTitle, w, 0) + CalcLabelHeight(&m_projectBody1, w, 0) +
               CalcLabelHeight(&m_projectBody2, w, 0) + 124;
        break;
    case 4: text = CalcLabelHeight(&m_toolsTitle, w, 0) + CalcLabelHeight(&m_toolsBody, w, 0) + 92; break;
    default: text = CalcLabelHeight(&m_validateTitle, w, 0) + CalcLabelHeight(&m_validateBody, w, 0) + 92; break;
    }
    // With a scale of 1 and a text sum of 300 the blue box is 332 px high and the widget 382; the
    // bottom 50 px, where the skip button sits, stay unpainted.
    m_cardH = static_cast<int>(f * 32.0f + static_cast<float>(text));
    setFixedSize(m_cardW, m_cardH + 50);
    update();
}

void WizardWgt::onBtnClicked()
{
    const QObject* from = sender();
    if (from == &m_next || from == &m_take) {
        // Steps 1 to 4 lead to 2 to 5, and step 5 gives 6 % 6 = 0, the closed tour. indexChanged
        // goes first, so the overlay has switched page before the main window is told that the
        // tour is over.
        const int next = (m_step + 1) % 6;
        emit indexChanged(next);
        if (next == 0)
            emit MainWndPtr::inst().emitShowTour(false);
    } else if (from == &m_prev) {
        emit indexChanged(m_step - 1);
    } else if (from == &m_skip) {
        emit indexChanged(0);
        emit MainWndPtr::inst().emitShowTour(false);
    }
}

void WizardWgt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#00a0e9")));
    painter.drawRoundedRect(QRect(0, 0, m_cardW, m_cardH), 10, 10);
    if (m_step == 1) {
        // Each icon takes its y from its bullet label, so it follows when text wraps. It spans x =
        // 16 to 41, clear of the bullets, which start at 16 + 36 = 52.
        const std::pair<const char*, QLabel*> icons[] = {
            {":/tour-printer", &m_bullet1}, {":/tour-queue", &m_bullet2}, {":/tour-history", &m_bullet3}};
        for (const auto& [image, label] : icons)
            painter.drawPixmap(QRect(16, label->y(), 26, 26), QPixmap(QLatin1String(image)));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_step >= 2) {
        for (int i = 1; i <= 5; ++i) {
            // The dots stand 7 px apart, level with the middle of the back button: in a card 400
            // px wide the first starts at x = 172 and the fifth at 200.
            const int x = static_cast<int>(7 * i + m_cardW * 0.5 - 35);
            const int y = static_cast<int>(m_prev.height() * 0.5 + m_prev.y());
            if (i == m_step) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::white);
            } else {
                painter.setPen(Qt::white);
                painter.setBrush(Qt::NoBrush);
            }
            painter.drawEllipse(corners(x, y, x + 4, y + 4));
        }
    }
}

// --- the overlay ----------------------------------------------------------------------

WizardMenu::WizardMenu(QWidget* viewport, OverlayMenu* overlay)
    // A widget over the view's viewport, like the panels it outlines: the
    // 3D picture lies beneath every child of the viewport, so nothing of it
    // shows through the veil, and the panels, made before the tour, lie
    // beneath it too. It also keeps the tour's buttons alive while the view
    // itself takes no input.
    : QStackedWidget(viewport)
    , m_overlay(overlay)
{
    // The cards are made without a parent; each becomes a child of its page once the row joins the
    // page's layout, and the page then deletes it.
    for (int i = 0; i < 5; ++i)
        m_cards[i] = new WizardWgt(i + 1);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.99);
    for (QWidget& page : m_pages)
        addWidget(&page);
    for (int n = 1; n <= 5; ++n) {
        auto* layout = new QVBoxLayout(&m_pages[n]);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
        auto* row = new QHBoxLayout();
        row->addStretch();
        row->addWidget(m_cards[n - 1]);
        row->addStretch();
        layout->addLayout(row);
        layout->addStretch();
    }
    for (WizardWgt* card : m_cards)
        connect(card, &WizardWgt::indexChanged, this, &WizardMenu::setCurrentIndex);
    setCurrentIndex(0);
}

void WizardMenu::setCurrentIndex(int idx)
{
    // Queued calls run in posting order from the event loop, so the overlay is shown before it is
    // raised, and the constructor's own call takes effect after construction. The base slot is not
    // virtual: switching page through a QStackedWidget pointer would skip all this.
    QMetaObject::invokeMethod(this, "setVisible", Qt::QueuedConnection, Q_ARG(bool, idx != 0));
    if (idx != 0)
        QMetaObject::invokeMethod(this, "raise", Qt::QueuedConnection); // above panels raised since
    QStackedWidget::setCurrentIndex(idx);
    // Step 3 is about the file panel, so it is the one page that does not ask for it to be hidden.
    emit MainWndPtr::inst().emitHideFileWgt(idx != 3);
}

void WizardMenu::mousePressEvent(QMouseEvent* event)
{
    // The base handler leaves the press ignored, which would pass it on to the viewport. Accepting
    // it afterwards keeps clicks on the veil from the 3D view; release and wheel work the same
    // way.
    QStackedWidget::mousePressEvent(event);
    event->accept();
}

void WizardMenu::mouseReleaseEvent(QMouseEvent* event)
{
    QStackedWidget::mouseReleaseEvent(event);
    event->accept();
}

void WizardMenu::wheelEvent(QWheelEvent* event)
{
    QStackedWidget::wheelEvent(event);
    event->accept();
}

void WizardMenu::changeEvent(QEvent* event)
{
    QStackedWidget::changeEvent(event);
}

// Covers the view except for the area of the panel being explained. The pieces of one page must
// not overlap, since the veil colour is translucent and would come out darker there.
QList<QRect> WizardMenu::veilRects() const
{
    const int W = width();
    const int H = height();
    switch (currentIndex()) {
    case 1: {
        const QRect r = m_overlay->getSideMenuRect();
        // Leaves a strip at the left edge as wide as the menu: in a view 1000 px wide, a 200 px
        // menu leaves x = 200 to 999 veiled.
        return {corners(r.width(), 0, W - 1, H - 1)};
    }
    case 3: {
        const QRect r = m_overlay->getFileWgtRect();
        // The panel's whole column stays open, above and below it too: a panel from x = 300 to 499
        // gives veils over 0 to 299 and 500 to 999.
        return {corners(0, 0, r.left() - 1, H - 1), corners(r.right() + 1, 0, W - 1, H - 1)};
    }
    case 4: {
        const QRect r = m_overlay->getSideEditMenuRect();
        return {corners(0, 0, W - 1 - r.width(), H - 1)};
    }
    case 5: {
        const QRect r = m_overlay->getViewWgtRect();
        // Three pieces around a panel at the top edge: with a height of 60, rows 0 to 59 are
        // veiled on either side of it, and everything from row 60 down across the full width.
        return {corners(0, 0, r.left() - 1, r.height() - 1), corners(r.right() + 1, 0, W - 1, r.height() - 1),
                corners(0, r.height(), W - 1, H - 1)};
    }
    default: return {corners(0, 0, W - 1, H - 1)};
    }
}

QRect WizardMenu::outlineRect() const
{
    switch (currentIndex()) {
    case 1: {
        const QRect r = m_overlay->getSideMenuRect();
        return corners(r.left() - 6, r.top() + 3, r.right() + 6, r.bottom() - 3);
    }
    case 3: {
        // Around the panel where it stands over the view.
        const QRect r = m_overlay->getFileWgtRect();
        return corners(r.left() - 6, r.top() - 6, r.right() + 6, r.bottom() + 6);
    }
    case 4: {
        const QRect r = m_overlay->getSideEditMenuRect();
        return corners(r.left() - 6, r.top(), r.right() + 6, r.bottom() + 12);
    }
    case 5: {
        const QRect r = m_overlay->getViewWgtRect();
        return corners(r.left() - 6, r.top() - 6, r.right() + 6, r.bottom() + 6);
    }
    // A null rectangle is not valid, which paintEvent() takes as no outline.
    default: return QRect();
    }
}

void WizardMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(45, 45, 45, 220));
    for (const QRect& r : veilRects())
        painter.drawRect(r);
    const QRect outline = outlineRect();
    if (outline.isValid()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(QStringLiteral("#00a0e9")), 2, Qt::DashLine));
        painter.drawRect(outline);
    }
}

#include "moc_WizardMenu.cpp"
