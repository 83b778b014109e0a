/*
 * Shows release notes under a question with three answers and turns the answer into the dialog's
 * result. The constructor builds the whole dialog, and translate() can later replace its fixed
 * texts but leaves the notes as given.
 */
#include "popup/UpdateInfoDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>

UpdateInfoDlg::UpdateInfoDlg(QWidget* parent, const QString& releaseNotes)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    translate();

    QStyle* style = QApplication::style();
    const int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon.setPixmap(style->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize, iconSize));
    m_icon.setFixedSize(iconSize, iconSize);
    m_question.setWordWrap(true);

    m_notes.setFixedSize(600, 360);
    m_notes.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_notes.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QString text = releaseNotes;
    // Rich text treats a line feed as plain white space, so without this the notes would run
    // together.
    text.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    // arg() fills the lowest-numbered marker, so a lone %2 works like %1.
    auto* notes = new QLabel(QStringLiteral("<p style='line-height:18px'>%2</p>").arg(text));
    notes->setObjectName(QStringLiteral("releaseNotes"));
    notes->setAlignment(Qt::AlignTop);
    notes->setWordWrap(true);
    // Needs the fixed size and the scroll bar policies set above: the vertical bar makes the
    // viewport narrower than 600, and no horizontal bar could reach text beyond it.
    notes->setFixedWidth(m_notes.maximumViewportSize().width());
    notes->setMinimumHeight(m_notes.maximumViewportSize().height());
    notes->setStyleSheet(QStringLiteral("background-color:white;padding:4px;"));
    // The scroll area takes ownership of the label.
    m_notes.setWidget(notes);

    auto* questionRow = new QHBoxLayout();
    questionRow->setContentsMargins(0, 0, 0, 0);
    questionRow->addWidget(&m_icon);
    questionRow->addSpacing(6);
    questionRow->addWidget(&m_question);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    buttonRow->addWidget(&m_ignore);
    buttonRow->addWidget(&m_no);
    buttonRow->addWidget(&m_yes);
    mainLayout()->setContentsMargins(16, 16, 16, 16);
    mainLayout()->setSpacing(8);
    mainLayout()->addLayout(questionRow);
    mainLayout()->addLayout(buttonRow);
    mainLayout()->addSpacing(2);
    mainLayout()->addWidget(&m_notes);

    connect(&m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_no, &QPushButton::clicked, this, &QDialog::reject);
    // The flag changes before syncGeneral() runs. The result equals that of No, so a caller can't
    // tell the two apart by it.
    connect(&m_ignore, &QPushButton::clicked, this, [this] {
        ConfigMgr::inst().general_.autoCheckUpdate = false;
        ConfigMgr::syncGeneral();
        reject();
    });
}

void UpdateInfoDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::CheckForUpdates));
    m_question.setText(TextMgr::get(TextId::ANewVersionOfTessaroIs));
    m_yes.setText(TextMgr::get(TextId::Yes));
    m_no.setText(TextMgr::get(TextId::No));
    m_ignore.setText(TextMgr::get(TextId::Ignore));
}
