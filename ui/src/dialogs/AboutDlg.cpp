/*
 * Shows the application's name, version, rights notice and links beside its logo. The constructor
 * sets the texts through translate, fixes the pixel fonts and arranges the labels; a later font
 * size change affects only the name. The website link is opened by its label, while the change log
 * link comes back to onShowChangeLogs, which looks up a local file.
 */
#include "dialogs/AboutDlg.h"

#include "back/ConfigMgr.h"
#include "back/DataMgr.h"
#include "back/PathMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kLinkStyle = QStringLiteral("<style>a{text-decoration:none;color:#009ae1;}</style>");

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixels);
    if (bold)
        font.setWeight(75);
    return font;
}

} // namespace

AboutDlg::AboutDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    translate();
    m_name.setFont(pixelFont(font(), 18, true));
    for (QLabel* label : {&m_version, &m_changeLog, &m_rights})
        label->setFont(pixelFont(font(), 12, false));
    m_webSiteCaption.setFont(pixelFont(font(), 14, true));
    m_webSite.setFont(pixelFont(font(), 14, true));
    m_version.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The label hands this link to the system itself. m_changeLog is left without the setting, so
    // a click emits linkActivated instead.
    m_webSite.setOpenExternalLinks(true);
    m_logo.setFixedSize(64, 64);
    m_logo.setStyleSheet(QStringLiteral("border-image:url(:/logo)"));

    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(&m_name);
    nameRow->addWidget(&m_version);
    nameRow->addStretch();
    auto* siteRow = new QHBoxLayout();
    siteRow->addWidget(&m_webSiteCaption);
    siteRow->addWidget(&m_webSite);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(6, 0, 0, 0);
    column->addLayout(nameRow);
    column->addWidget(&m_rights);
    column->addLayout(siteRow);
    column->addWidget(&m_changeLog);
    // The main layout is turned sideways so that the logo stands to the left of the text column.
    mainLayout()->setDirection(QBoxLayout::LeftToRight);
    mainLayout()->setContentsMargins(30, 30, 30, 30);
    mainLayout()->setSpacing(8);
    mainLayout()->addWidget(&m_logo);
    mainLayout()->addSpacing(20);
    mainLayout()->addLayout(column);

    connect(&m_changeLog, &QLabel::linkActivated, this, &AboutDlg::onShowChangeLogs);
}

void AboutDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::AboutTessaro));
    m_name.setText(QStringLiteral("<font size=6><b>%1</b></font>").arg(TextMgr::get(TextId::Tessaro)));
    const QString wordSize =
        QStringLiteral("%1 %2").arg(QString::number(QT_POINTER_SIZE * 8), TextMgr::get(TextId::Bits));
    // The word size comes from the pointer size: 8 bytes give 64, followed by the translated unit.
    m_version.setText(QStringLiteral("%1, %2").arg(DataMgr::appVersion(), wordSize));
    // The address is just a placeholder, as the slot ignores it and finds the file by itself.
    m_changeLog.setText(kLinkStyle + QStringLiteral("<a href=\"#\">%2</a>").arg(TextMgr::get(TextId::ChangeLogs)));
    m_rights.setText(QStringLiteral("%1%2 %3").arg(TextMgr::get(TextId::CopyrightSign),
                                                    QStringLiteral("2025-2026"), TextMgr::get(TextId::RightsNotice)));
    m_webSiteCaption.setText(TextMgr::get(TextId::OfficialWebsite) + QStringLiteral(":"));
    m_webSite.setText(kLinkStyle + TextMgr::get(TextId::WebsiteLink));
}

// The name stays 4 pixels above the UI font: 16, 20 or 24 for small, normal and large.
void AboutDlg::onFontSizeChanged(int size)
{
    m_name.setFont(pixelFont(font(), UiStateMgr::fontPixelSize(size) + 4, true));
}

void AboutDlg::onShowChangeLogs()
{
    // The file is matched by prefix, configured language and suffix. An empty path skips the open
    // call, and both a missing file and a failed open lead to the same warning.
    const QString path = Utils::matchLanFile(PathMgr::inst().docDir, QStringLiteral("Tessaro-ChangeLogs-"),
                                             ConfigMgr::inst().general_.language, QStringLiteral(".txt"));
    if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        PellMsgDlg::warning(MainWndPtr::get(),
                            TextMgr::get(TextId::FileMissingOrCanTFind).arg(QStringLiteral("TXT")));
}

#include "moc_AboutDlg.cpp"
