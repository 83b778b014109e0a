/*
 * Asks for a task name and keeps it within 63 UTF-8 bytes and free of a fixed set of characters.
 * exec() stores the kind of request, which decides the title and whether the model choice shows;
 * showEvent() then resets the choice and fills in a proposal derived from the tray name. The
 * validator checks edits as they are made, and onOkBtn() makes the final checks before it fills
 * m_info. A caller should read info() only after exec() has returned accepted.
 */
#include "popup/EstimateTaskNameDlg.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateSources.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QGridLayout>

#include <cstring>

const char kTaskNameForbidden[] = "[^\\\\/:*;,'.^?\"<>|`#]+";

bool isForbiddenNameChar(QChar c)
{
    // sizeof includes the terminating NUL, which is forbidden too.
    for (std::size_t i = 0; i < sizeof(kTaskNameForbidden); ++i) {
        if (c == QLatin1Char(kTaskNameForbidden[i]))
            return true;
    }
    return false;
}

namespace {

bool hasForbidden(const QString& text)
{
    for (const QChar c : text) {
        if (isForbiddenNameChar(c))
            return true;
    }
    return false;
}

QString withoutForbidden(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isForbiddenNameChar(c))
            out += c;
    }
    return out;
}

} // namespace

ByteLengthValidator::ByteLengthValidator(int limit, QObject* parent)
    : QValidator(parent), m_limit(limit)
{
}

QValidator::State ByteLengthValidator::validate(QString& input, int&) const
{
    // The limit counts bytes, not characters: with a limit of 63, 32 letters of two bytes each
    // make 64 and are refused.
    if (input.toUtf8().size() > m_limit)
        return Invalid;
    if (hasForbidden(input))
        return Invalid;
    // Empty text passes so that the field can be cleared while editing; onOkBtn() turns it away.
    return Acceptable;
}

// Cuts from the end and only between whole characters. With a limit of 4, a text of characters of
// 1, 2 and 3 bytes keeps the first two (3 bytes), since the third would bring it to 6.
void ByteLengthValidator::fixup(QString& input) const
{
    if (input.toUtf8().size() <= m_limit)
        return;
    if (m_limit <= 0) {
        input.clear();
        return;
    }
    int bytes = 0;
    int end = 0;
    while (end < input.size()) {
        // A surrogate pair is one character of four bytes.
        const bool pair = input.at(end).isHighSurrogate() && end + 1 < input.size() && input.at(end + 1).isLowSurrogate();
        const int len = pair ? 2 : 1;
        const int size = input.mid(end, len).toUtf8().size();
        if (bytes + size > m_limit)
            break;
        bytes += size;
        end += len;
    }
    input.truncate(end);
}

EstimateTaskNameDlg::EstimateTaskNameDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8), m_validator(new ByteLengthValidator(63))
{
    m_all.setChecked(true);
    m_edit.setValidator(m_validator);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    grid->addWidget(&m_selectionLabel, 0, 0);
    grid->addWidget(&m_all, 0, 1);
    grid->addWidget(&m_selected, 1, 1);
    grid->addWidget(&m_nameLabel, 2, 0);
    grid->addWidget(&m_edit, 2, 1);
    mainLayout()->setSpacing(20);
    mainLayout()->addLayout(grid);
    mainLayout()->addLayout(Utils::newCenterWgtsLayout(&m_ok, QBoxLayout::LeftToRight));
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    connect(&m_ok, &QPushButton::clicked, this, [this] { onOkBtn(); });
}

// m_edit is destroyed only after this body has run, so it must let go of the validator before the
// delete.
EstimateTaskNameDlg::~EstimateTaskNameDlg()
{
    // The line edit does not own its validator.
    m_edit.setValidator(nullptr);
    delete m_validator;
}

int EstimateTaskNameDlg::exec(com::estimate_type_t type)
{
    m_type = type;
    // Must follow the change of m_type, which translate() reads to pick the title.
    translate();
    const bool estimate = type == com::ESTIMATE_REPORT;
    m_selectionLabel.setVisible(estimate);
    m_all.setVisible(estimate);
    m_selected.setVisible(estimate);
    return QDialog::exec();
}

void EstimateTaskNameDlg::translate()
{
    TextId title = TextId::SliceEstimation;
    if (m_type == com::ESTIMATE_SAVE)
        title = TextId::SliceAndSave;
    else if (m_type == com::ESTIMATE_SEND)
        title = TextId::SendToPrinter;
    setWindowTitle(TextMgr::get(title));
    m_selectionLabel.setText(TextMgr::get(TextId::ModelSelection));
    m_all.setText(TextMgr::get(TextId::AllModels));
    m_selected.setText(TextMgr::get(TextId::SelectedModels));
    m_nameLabel.setText(TextMgr::get(TextId::TaskName));
    m_ok.setText(TextMgr::get(TextId::OK));
}

void EstimateTaskNameDlg::onFontSizeChanged(int size)
{
    m_edit.setMinimumWidth(int(320 * Utils::fontScaleFactor(size)));
}

QString EstimateTaskNameDlg::proposedName(const std::string& trayNameUtf8)
{
    const QString name = QString::fromUtf8(trayNameUtf8.data(), int(trayNameUtf8.size())).trimmed();
    QByteArray bytes = name.toUtf8();
    // A name of 63 bytes stays whole. With 62 ASCII letters and one letter of two bytes, the cut
    // at 63 leaves a lone lead byte, which goes too, so 62 bytes remain.
    if (bytes.size() >= 64) {
        bytes.truncate(63);
        // Drop the last character whenever it is a multi-byte one, split by
        // the cut or not.
        while (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80)
            bytes.chop(1);
        if (!bytes.isEmpty() && uchar(bytes.back()) >= 0xC0)
            bytes.chop(1);
    }
    // Cleaning comes after the cut and can only shorten the name, so the result still fits in 63
    // bytes.
    return withoutForbidden(QString::fromUtf8(bytes));
}

void EstimateTaskNameDlg::showEvent(QShowEvent* event)
{
    // Also covers the requests that hide the choice: with m_selected off here, onOkBtn() reports
    // selectedModels as false for them.
    m_all.setChecked(true);
    m_selected.setChecked(false);
    const auto& trayName = EstimateSources::inst().currentTrayName;
    m_edit.setText(proposedName(trayName ? trayName() : std::string()));
    BrtBaseDlg::showEvent(event);
}

void EstimateTaskNameDlg::onOkBtn()
{
    const QString typed = m_edit.text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        PellMsgDlg::warning(MainWndPtr::get(), TextMgr::get(TextId::PleaseEnterTaskName));
        return;
    }
    if (typed.startsWith(QLatin1Char('.'))) {
        PellMsgDlg::critical(MainWndPtr::get(), TextMgr::get(TextId::TheTaskNameIsInvalid));
        return;
    }
    if (name.toUtf8().size() >= 64) {
        PellMsgDlg::critical(MainWndPtr::get(), TextMgr::get(TextId::TheFileNameIsTooLong));
        return;
    }
    // Reached only when each check has passed; a refused name leaves the dialog open and m_info as
    // it was.
    m_info.taskName = name;
    m_info.selectedModels = m_selected.isChecked();
    accept();
}
