/*
 * Implements three small caption-and-picture widgets. BrtTextBtn keeps its own enabled, pressed
 * and hovered flags, and each mouse handler or setter that changes one calls updateState(), which
 * picks the matching text colour and image. ImgTextBtn leaves its states to QPushButton and a
 * style sheet, while IconTextLbl recolours its text whenever UiStateMgr reports a theme change.
 * All three call tesInitImages() before they first use a picture.
 */
#include "util/BrtTextBtn.h"

#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QHBoxLayout>
#include <QIcon>

// Here w and h size the icon alone; the text takes what it needs. The images come as normal,
// pressed, hover, disabled, whereas ImgTextBtn takes hover before pressed, so arguments cannot be
// copied from one to the other.
BrtTextBtn::BrtTextBtn(int w, int h, const QString& normal, const QString& pressed, const QString& hover,
                       const QString& disabled, QWidget* parent)
    : TranslateWgt(parent)
    , m_normal(normal)
    , m_pressed(pressed)
    , m_hover(hover)
    , m_disabled(disabled)
{
    tesInitImages();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(&m_text);
    m_icon.setFixedSize(w, h);
    layout->addWidget(&m_icon);
    updateState();
}

void BrtTextBtn::setIcon(const QString& normal, const QString& pressed, const QString& hover, const QString& disabled)
{
    m_normal = normal;
    m_pressed = pressed;
    m_hover = hover;
    m_disabled = disabled;
    updateState();
}

// Hides QWidget::setEnabled(), which is not virtual: a call through a QWidget pointer misses this
// one and leaves m_enabled as it was.
void BrtTextBtn::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_text.setEnabled(enabled);
    m_icon.setEnabled(enabled);
    updateState();
}

void BrtTextBtn::setOnlyText(bool onlyText)
{
    m_onlyText = onlyText;
    m_icon.setVisible(!onlyText);
    updateState();
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered, so a
// button disabled while held down shows the disabled image at once. Text-only mode returns before
// any of them and keeps one colour in every state.
void BrtTextBtn::updateState()
{
    if (m_onlyText) {
        m_text.setStyleSheet(QStringLiteral("QLabel{color:#333333;}"));
        return;
    }
    QString colour;
    QString image;
    if (!m_enabled) {
        colour = QStringLiteral("#4C333333");
        image = m_disabled;
    } else if (m_isPressed) {
        colour = QStringLiteral("#0086CB");
        image = m_pressed;
    } else if (m_hovered) {
        colour = QStringLiteral("#29AFEC");
        image = m_hover;
    } else {
        colour = QStringLiteral("#333333");
        image = m_normal;
    }
    m_text.setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(colour));
    m_icon.setPixmap(QPixmap(image));
}

void BrtTextBtn::mousePressEvent(QMouseEvent* event)
{
    m_isPressed = true;
    updateState();
    QWidget::mousePressEvent(event);
}

void BrtTextBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the signal, so a slot that calls setIcon() or setEnabled() does not redraw
    // the pressed look. The handler goes on using the button after the signal, so a slot that
    // removes it needs deleteLater().
    m_isPressed = false;
    if (m_enabled)
        emit clicked();
    updateState();
    QWidget::mouseReleaseEvent(event);
}

void BrtTextBtn::enterEvent(QEvent* event)
{
    m_hovered = true;
    updateState();
    QWidget::enterEvent(event);
}

void BrtTextBtn::leaveEvent(QEvent* event)
{
    m_hovered = false;
    updateState();
    QWidget::leaveEvent(event);
}

// The pressed picture also serves the checked state. All four paths are filled in by one arg()
// call, so a percent sign in a path is not taken for a place marker.
ImgTextBtn::ImgTextBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
                       const QString& disabled)
{
    tesInitImages();
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(w, h);
    // The picture keeps its size at the top centre, so a button widened for
    // a long caption does not stretch it; it is at most 40 px high, and the
    // top padding of as much lays the caption below it, never across it.
    setStyleSheet(QStringLiteral("QPushButton{background-image:url(%1);background-position:top center;"
                                 "background-repeat:no-repeat;background-origin:border;border:none;"
                                 "color:#000000;padding:40px 0px 0px 0px;}"
                                 "QPushButton:hover{background-image:url(%2);color:#000000;}"
                                 "QPushButton:pressed{background-image:url(%3);color:#ffffff;}"
                                 "QPushButton:checked{background-image:url(%3);color:#ffffff;}"
                                 "QPushButton:disabled{background-image:url(%4);color:#dddddd;}")
                      .arg(normal, hover, pressed, disabled));
}

void ImgTextBtn::setText(const QString& text)
{
    QPushButton::setText(text);
}

int ImgTextBtn::captionWidth() const
{
    ensurePolished(); // the style sheet's font, not the default one
    return fontMetrics().horizontalAdvance(text());
}

IconTextLbl::IconTextLbl(int w, int h, QString icon, QString text)
    : m_w(w)
    , m_h(h)
    , m_icon(std::move(icon))
    , m_text(text)
{
    tesInitImages();
    setupLayout();
    // Replaces the black text set by setupLayout() when the dark theme is already on.
    onUiThemeTypeChanged();
    connect(&UiStateMgr::inst(), &UiStateMgr::uiThemeTypeChanged, this, [this] { onUiThemeTypeChanged(); });
}

void IconTextLbl::setupLayout()
{
    updateSize(m_w, m_h);
    m_text.setStyleSheet(QStringLiteral("QLabel { color : black; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_iconLabel);
    layout->addWidget(&m_text);
}

// The icon takes a square of the full height and the text the rest: 120 by 24 gives a 24 pixel
// icon and 96 pixels of text, so w must exceed h. The layout's spacing comes on top of w.
void IconTextLbl::updateSize(int w, int h)
{
    m_w = w;
    m_h = h;
    m_iconLabel.setPixmap(QIcon(m_icon).pixmap(h, h, QIcon::Normal, QIcon::Off));
    m_iconLabel.setFixedSize(h, h);
    m_text.setFixedSize(w - h, h);
}

void IconTextLbl::onUiThemeTypeChanged()
{
    // A theme that is neither light nor dark leaves the last colour in place.
    const int theme = UiStateMgr::inst().uiThemeType;
    if (theme == UiThemeLight)
        m_text.setStyleSheet(QStringLiteral("QLabel{color: black;}"));
    else if (theme == UiThemeDark)
        m_text.setStyleSheet(QStringLiteral("QLabel{color: white;}"));
}

#include "moc_BrtTextBtn.cpp"
