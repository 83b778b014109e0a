#include "util/PellMsgDlg.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "util/Utils.h"

#include <QHBoxLayout>

namespace {

int buttonMinimumWidth()
{
    return int(60.0f * Utils::fontScaleFactor(UiStateMgr::inst().fontSize));
}

} // namespace

PellMsgDlg::PellMsgDlg(QWidget* parent, Qt::WindowFlags)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    m_label.setWordWrap(true);
    m_label.setAlignment(Qt::AlignHCenter);
    auto* row = new QHBoxLayout();
    row->setSpacing(20);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(&m_first);
    row->addWidget(&m_second);
    row->addWidget(&m_third);
    row->addStretch(1);
    mainLayout()->setContentsMargins(32, 22, 32, 16);
    mainLayout()->addWidget(&m_label);
    mainLayout()->addSpacing(30);
    mainLayout()->addLayout(row);
    const int minWidth = buttonMinimumWidth();
    PellPushButton* buttons[] = {&m_first, &m_second, &m_third};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setMinimumWidth(minWidth);
        connect(buttons[i], &QPushButton::clicked, buttons[i], [this, i] { done(i); }, Qt::DirectConnection);
    }
}

void PellMsgDlg::accept()
{
    done(0);
}

void PellMsgDlg::reject()
{
    done(2);
}

int PellMsgDlg::showMsg(QWidget* parent, const QString& title, const QString& text, const QString&,
                        const QString& first, const QString& second, const QString& third)
{
    PellMsgDlg dlg(parent);
    dlg.setWindowTitle(title);
    dlg.m_label.setText(text);
    const int w = dlg.m_label.fontMetrics().boundingRect(text).width();
    dlg.m_label.setFixedWidth(w >= 285 ? std::min(w, 624) + 16 : 300);
    dlg.m_first.setText(first);
    dlg.m_second.setText(second);
    dlg.m_third.setText(third);
    dlg.m_second.setEnabled(!second.isEmpty());
    dlg.m_second.setVisible(!second.isEmpty());
    dlg.m_third.setEnabled(!third.isEmpty());
    dlg.m_third.setVisible(!third.isEmpty());
    dlg.adjustSize();
    return dlg.exec();
}

void PellMsgDlg::critical(QWidget* parent, const QString& text)
{
    showMsg(parent, TextMgr::get(TextId::Error), text, QString(), TextMgr::get(TextId::OK), QString(), QString());
}

void PellMsgDlg::error(QWidget* parent, const QString& text)
{
    critical(parent, text);
}

void PellMsgDlg::information(QWidget* parent, const QString& text)
{
    showMsg(parent, TextMgr::get(TextId::Information), text, QString(), TextMgr::get(TextId::OK), QString(),
            QString());
}

void PellMsgDlg::warning(QWidget* parent, const QString& text)
{
    showMsg(parent, TextMgr::get(TextId::Warning), text, QString(), TextMgr::get(TextId::OK), QString(), QString());
}

int PellMsgDlg::question(QWidget* parent, const QString& text)
{
    return showMsg(parent, TextMgr::get(TextId::Information), text, QString(), TextMgr::get(TextId::Yes),
                   TextMgr::get(TextId::No), QString());
}

int PellMsgDlg::question2(QWidget* parent, const QString& text)
{
    return showMsg(parent, TextMgr::get(TextId::Information), text, QString(), TextMgr::get(TextId::Yes),
                   TextMgr::get(TextId::No), TextMgr::get(TextId::Cancel));
}

namespace {

// Removed from an initial name; the second set is also refused while typing.
const QString kRemovedInitially = QStringLiteral("[]^\\/:*;,'.?\"<>|`#+") + QChar(0);
const QString kRefusedTyping = QStringLiteral("\\/:*?\"<>|`#") + QChar(0);

void cutToBytes(QString& text, int maxBytes)
{
    while (text.toUtf8().size() > maxBytes)
        text.chop(1);
}

} // namespace

FileNameValidator::FileNameValidator(int maxBytes, QObject* parent)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State FileNameValidator::validate(QString& input, int&) const
{
    cutToBytes(input, m_maxBytes);
    for (const QChar c : input) {
        if (kRefusedTyping.contains(c))
            return Invalid;
    }
    return Acceptable;
}

QString FileNameValidator::cleanInitial(const QString& text, int maxBytes)
{
    QString clean;
    for (const QChar c : text) {
        if (!kRemovedInitially.contains(c))
            clean += c;
    }
    cutToBytes(clean, maxBytes);
    return clean;
}

PellInputDlg::PellInputDlg(QWidget* parent, const QString& title, const QString& label, const QString& text,
                           bool addressMode, Qt::WindowFlags)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    , m_text(text.trimmed(), nullptr)
    , m_address(text, QStringLiteral("45454"), true)
{
    setWindowTitle(title);
    m_ok.setText(TextMgr::get(TextId::OK));
    m_cancel.setText(TextMgr::get(TextId::Cancel));
    m_label.setText(label);
    m_label.setAlignment(Qt::AlignHCenter);
    m_ok.setEnabled(!m_text.text().isEmpty());
    m_text.setMinimumWidth(220);
    m_text.setAlignment(Qt::AlignHCenter);
    m_text.setFixedHeight(32);
    m_address.setFixedWidth(240);
    m_address.setFocusPolicy(Qt::NoFocus);
    const int minWidth = buttonMinimumWidth();
    m_ok.setMinimumWidth(minWidth);
    m_cancel.setMinimumWidth(minWidth);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(&m_ok);
    row->addWidget(&m_cancel);
    row->addStretch(1);
    mainLayout()->setContentsMargins(50, 20, 50, 16);
    mainLayout()->setSpacing(8);
    mainLayout()->addWidget(&m_label);
    if (addressMode)
        mainLayout()->addLayout(Utils::newCenterWgtsLayout(&m_address, QBoxLayout::LeftToRight));
    else
        mainLayout()->addLayout(Utils::newCenterWgtsLayout(&m_text, QBoxLayout::LeftToRight));
    mainLayout()->addSpacing(12);
    mainLayout()->addLayout(row);
    if (!addressMode) {
        connect(&m_text, &QLineEdit::textChanged, this,
                [this](const QString& t) { m_ok.setEnabled(!t.trimmed().isEmpty()); }, Qt::DirectConnection);
    }
    connect(&m_ok, &QPushButton::clicked, this, &QDialog::accept, Qt::DirectConnection);
    connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject, Qt::DirectConnection);
    // Typing goes straight into the field and Enter confirms: a keyboard
    // rename must not land on Cancel.
    m_ok.setDefault(true);
    m_cancel.setAutoDefault(false);
    if (addressMode) {
        m_address.part(0)->setFocus();
        m_address.part(0)->selectAll();
    } else {
        m_text.setFocus();
        m_text.selectAll();
    }
}

QString PellInputDlg::getFileNameText(QWidget* parent, const QString& title, const QString& label,
                                      const QString& text, int maxBytes, bool addressMode)
{
    const QString initial = addressMode ? text : FileNameValidator::cleanInitial(text, maxBytes);
    PellInputDlg dlg(parent, title, label, initial, addressMode);
    dlg.setWindowFlags(dlg.windowFlags() | Qt::WindowCloseButtonHint);
    if (!addressMode)
        dlg.m_text.setValidator(new FileNameValidator(maxBytes, &dlg));
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return addressMode ? dlg.m_address.ip() : dlg.m_text.text().trimmed();
}
