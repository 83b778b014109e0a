/*
 * Puts a warning icon, a wrapped text, a check box and an OK button into a dialog of fixed width
 * and decides whether it runs at all. The constructor does the layout and reads the texts once.
 * exec() tests the setting and then the driver before it hands over to QDialog, and looks at the
 * check box when the dialog has closed.
 */
#include "dialogs/OglExceptDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"

#include <QGLFormat>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

OglExceptDlg::OglExceptDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(TextMgr::get(TextId::Warning));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon.setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    m_icon.setFixedSize(iconSize, iconSize);
    m_text.setText(TextMgr::get(TextId::TheVGACardCanOnlySupport));
    m_text.setWordWrap(true);
    m_check.setText(TextMgr::get(TextId::DonTShowThisMessageAgain));
    m_check.setChecked(false);
    m_ok.setText(TextMgr::get(TextId::OK));
    connect(&m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* message = new QHBoxLayout();
    message->addWidget(&m_icon);
    message->addWidget(&m_text);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(&m_check);
    buttons->addStretch();
    buttons->addWidget(&m_ok);
    buttons->addStretch();
    // As wide as the check box, so the button stands in the middle.
    buttons->addSpacing(m_check.sizeHint().width());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
    setFixedWidth(640);
}

int OglExceptDlg::exec()
{
    CfgGeneral& general = ConfigMgr::inst().general_;
    if (!general.showOpenGLExcept)
        return 1;
    // The version flags are cumulative, so a driver with a later version sets the 2.1 bit too and
    // passes here.
    if (QGLFormat::openGLVersionFlags() & QGLFormat::OpenGL_Version_2_1)
        return 1;
    QDialog::exec();
    // Read after either way of closing: a ticked box counts with the close button as well as with
    // OK.
    if (m_check.isChecked()) {
        general.showOpenGLExcept = false;
        ConfigMgr::syncGeneral();
    }
    return 1;
}
