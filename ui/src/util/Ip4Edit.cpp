/*
 * Builds an address field from small line edits, one for each octet plus one for the port, each
 * checking its own range. A part never moves the focus itself: it emits a signal when it is
 * complete or when a key should leave it, and the containing widget connects these signals to the
 * slots of other parts. A flag in each part tells whether the user has acted in it since it was
 * selected, which decides what a typed dot does.
 */
#include "util/Ip4Edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

void IntValidator::fixup(QString& input) const
{
    // An octet left empty becomes "0" when editing ends.
    input = QString::number(bottom());
}

QValidator::State IpValidator::validate(QString& input, int& pos) const
{
    for (const QChar c : input) {
        const bool ascii = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!ascii && !(c.unicode() > 0x7f && c.isDigit()))
            return Invalid;
    }
    return QIntValidator::validate(input, pos);
}

_Ip4PartEdit::_Ip4PartEdit(int bottom, int top)
    : m_validator(bottom, top)
    , m_top(top)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setFrame(false);
    setMaximumWidth(16 * QString::number(top).size() + 6);
    setValidator(&m_validator);
    // textEdited fires for user input only, so setting an address from code never moves the focus.
    connect(this, &QLineEdit::textEdited, this, &_Ip4PartEdit::onTextEdited);
    setStyleSheet(QStringLiteral("background:transparent;border-width:0;border-style:outset"));
}

void _Ip4PartEdit::setText(const QString& text)
{
    QString copy = text;
    int pos = 0;
    // Empty text is only intermediate to the validator, so it cannot clear a part.
    if (m_validator.validate(copy, pos) == QValidator::Acceptable)
        QLineEdit::setText(text);
}

void _Ip4PartEdit::curInHead()
{
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(0);
    m_typing = true;
}

void _Ip4PartEdit::curInLast()
{
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(text().size());
    m_typing = true;
}

void _Ip4PartEdit::select()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
    // A dot typed out of habit after "192" has already moved on must not skip this part.
    m_typing = false;
}

void _Ip4PartEdit::onTextEdited(const QString& text)
{
    const int digits = QString::number(m_top).size();
    // Complete when no further digit can fit: for a top of 255, "26" ends the part since 260 is
    // too large, while "25" waits for a third digit.
    if (text.size() == digits)
        emit textFinished();
    else if (text.toInt() > m_top / 10)
        emit textFinished();
    m_typing = true;
}

void _Ip4PartEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
        if (m_typing && !text().isEmpty())
            emit textFinished();
        break;
    case Qt::Key_Home:
        emit curToHome();
        break;
    case Qt::Key_End:
        emit curToEnd();
        break;
    case Qt::Key_Left:
        if (cursorPosition() == 0)
            emit curToPre();
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size())
            emit curToNext();
        break;
    default:
        break;
    }
    m_typing = true;
    // The line edit still handles the key; a dot is then refused by the validator.
    QLineEdit::keyPressEvent(event);
}

Ip4Edit::Ip4Edit(const QString& ip, const QString& port, bool addressOnly)
    : m_addressOnly(addressOnly)
{
    setIp(ip);
    m_port.setText(port);
    setupLayout();
    connectEvent();
}

void Ip4Edit::setIp(const QString& ip)
{
    // Empty parts count, so "1..2.3" has four and its empty one leaves that octet unchanged.
    const QStringList parts = ip.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return;
    for (int i = 0; i < 4; ++i)
        m_octets[i].setText(parts.at(i));
}

QString Ip4Edit::ip() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_octets[0].text(), m_octets[1].text(), m_octets[2].text(), m_octets[3].text());
}

void Ip4Edit::setupLayout()
{
    for (auto& octet : m_octets)
        octet.setMaxLength(3);
    setStyleSheet(QStringLiteral("QLabel{background-color:rgba(255,255,255,0)}"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral(".")));
        // The layout makes this widget the parent, but the parts stay members, destroyed before
        // the base class deletes its children.
        layout->addWidget(&m_octets[i]);
    }
    if (!m_addressOnly) {
        layout->addWidget(new QLabel(QStringLiteral(":")));
        layout->addWidget(&m_port);
    }
}

void Ip4Edit::connectEvent()
{
    // Right neighbour of each octet, so one loop links both directions.
    _Ip4PartEdit* next[4] = {&m_octets[1], &m_octets[2], &m_octets[3], &m_port};
    for (int i = 0; i < 4; ++i) {
        _Ip4PartEdit* octet = &m_octets[i];
        connect(octet, &_Ip4PartEdit::curToEnd, &m_port, &_Ip4PartEdit::curInLast);
        connect(octet, &_Ip4PartEdit::curToNext, next[i], &_Ip4PartEdit::curInHead);
        connect(octet, &_Ip4PartEdit::textFinished, next[i], &_Ip4PartEdit::select);
        connect(next[i], &_Ip4PartEdit::curToHome, &m_octets[0], &_Ip4PartEdit::curInHead);
        connect(next[i], &_Ip4PartEdit::curToPre, octet, &_Ip4PartEdit::curInLast);
    }
}

#include "moc_Ip4Edit.cpp"
