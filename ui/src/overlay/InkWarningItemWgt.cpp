/*
 * Formats one ink warning row and sizes it to its text. A new ink list goes through
 * setWarningInks(), which updates the public state flags and, if the set changed, calls
 * translate(); that rebuilds the sentence and ends in onFontSizeChanged(), which measures the
 * wrapped text and fixes all heights. The measuring must follow the text change, or the row would
 * keep the height of the previous sentence.
 */
#include "overlay/InkWarningItemWgt.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>

int promptTextHeight(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    // Qt leaves line width to the caller, so each line gets it before its height is read; the
    // minimum of 1 keeps a zero or negative width usable.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

InkWarningItemWgt::InkWarningItemWgt(InkType inkType, InkWarningType type, QWidget* parent)
    : TranslateWgt(parent), ink(inkType), warningType(type), m_details(QStringLiteral("center"), nullptr)
{
    // Ink 2 with warning type 1 gives "inkWarning_2_1".
    setObjectName(QStringLiteral("inkWarning_%1_%2").arg(int(inkType)).arg(int(type)));
    m_heading.setStyleSheet(QStringLiteral("QLabel{font-weight:bold;}"));
    m_text.setObjectName(QStringLiteral("inkWarningText"));
    m_details.setObjectName(QStringLiteral("showInkDetailsButton"));
    // The layout makes the member widgets children of this row. They are destroyed as members
    // before the QWidget base, so they are not deleted twice.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(&m_heading);
    column->addWidget(&m_text);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(&m_details);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
    m_text.setWordWrap(true);
    connect(&m_details, &QPushButton::clicked, this, [] { emit MainWndPtr::inst().emitShowPrintingWgt(true); });
}

void InkWarningItemWgt::setWarningInks(const std::vector<InkType>& inks)
{
    if (inks.empty()) {
        // True only if there was something to end; a second empty call in a row yields false.
        isNew = warn || show || !inkNames.isEmpty();
        warn = false;
        show = false;
        inkNames.clear();
        inksText.clear();
        return;
    }
    inksText.clear();
    QStringList names;
    for (InkType type : inks) {
        const QString name = Utils::inkName(type);
        if (!inksText.isEmpty())
            inksText += QStringLiteral(", ");
        inksText += name;
        names << name;
    }
    // Sorting makes the comparison independent of order, while inksText keeps the caller's order.
    // Duplicates are kept, so a repeated ink counts as a different list.
    names.sort(Qt::CaseSensitive);
    if (names == inkNames) {
        // Neither show nor updateAt is touched, so a row whose show was cleared stays that way
        // until the set changes.
        isNew = false;
        warn = true;
        return;
    }
    inkNames = names;
    isNew = true;
    warn = true;
    updateAt = QDateTime::currentMSecsSinceEpoch();
    show = true;
    translate();
}

void InkWarningItemWgt::translate()
{
    m_heading.setText(TextMgr::get(TextId::InkInformation) + QStringLiteral(":"));
    // Before any list is set, the sentence names the row's own ink.
    const QString names = inksText.isEmpty() ? Utils::inkName(ink) : inksText;
    QString sentence;
    switch (warningType) {
    case InkWarningLow: sentence = TextMgr::get(TextId::InsufficientInkRemainingUnableToPrint); break;
    case InkWarningDetectFailed: sentence = TextMgr::get(TextId::InkLevelDetectionFailedPleaseCheck); break;
    case InkWarningTemperature: sentence = TextMgr::get(TextId::InkTemperatureAbnormalUnableToPrint); break;
    default: break;
    }
    m_text.setText(sentence.isEmpty() ? QString() : sentence.arg(names));
    m_details.setText(TextMgr::get(TextId::ShowInkDetails));
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void InkWarningItemWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    const int width = int(420 * s - 42);
    m_text.setFixedWidth(width);
    setFixedWidth(width);
    const int textHeight = promptTextHeight(m_text.text(), m_text.font(), width);
    const float line = 25 * s;
    lineCount = std::max(1, int(std::ceil(float(textHeight) / line)));
    m_text.setFixedHeight(int(float(lineCount) * line));
    m_heading.setFixedHeight(int(line));
    m_details.setFixedHeight(int(line));
    setFixedHeight(int(75 * s + float(lineCount) * line + 8));
}
