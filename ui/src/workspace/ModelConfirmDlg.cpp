/*
 * Ties three check boxes to the general configuration. exec() copies the stored values into the
 * boxes before the dialog runs, and onOk() is the one place that writes them back, so toggling a
 * box and then closing the window changes no setting. translate() fills in every visible text,
 * which is why the constructor calls it after the layout is built.
 */
#include "workspace/ModelConfirmDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/UiStateMgr.h"

#include <logging/EventTracker.h>

#include <QHBoxLayout>

ModelConfirmDlg::ModelConfirmDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    m_layout.setObjectName(QStringLiteral("autoLayoutBox"));
    m_defect.setObjectName(QStringLiteral("autoCheckBox"));
    m_doNotShow.setObjectName(QStringLiteral("doNotShowBox"));
    QVBoxLayout* content = mainLayout();
    content->setContentsMargins(26, 16, 22, 12);
    content->addWidget(&m_layout);
    content->addSpacing(20);
    content->addWidget(&m_defect);
    content->addSpacing(30);
    auto* row = new QHBoxLayout();
    row->addWidget(&m_doNotShow);
    row->addStretch(1);
    row->addWidget(&m_ok);
    content->addLayout(row);
    translate();
    connect(&m_ok, &QPushButton::clicked, this, [this] { onOk(); });
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

int ModelConfirmDlg::exec()
{
    const CfgGeneral& general = ConfigMgr::general();
    // This box shows the opposite of modelConfirm and starts clear, so the choice to stop asking
    // has to be made anew in each run.
    m_doNotShow.setChecked(false);
    m_layout.setChecked(general.autoLayoutToPlatform);
    m_defect.setChecked(general.autoCheckModel);
    return BrtBaseDlg::exec();
}

void ModelConfirmDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::ModelLoadingConfirmation));
    m_layout.setText(TextMgr::get(TextId::AutoLayoutNewlyImportedModel));
    m_defect.setText(TextMgr::get(TextId::AutoDetectTheDefectsOfNewly));
    m_doNotShow.setText(TextMgr::get(TextId::DoNotShowAgain));
    m_ok.setText(TextMgr::get(TextId::OK));
}

void ModelConfirmDlg::onFontSizeChanged(int size)
{
    (void)size;
    setMinimumWidth(400);
}

void ModelConfirmDlg::onOk()
{
    if (m_defect.isChecked())
        EventTracker::instance()->track(ModelCheckEvent::InitCheck, QJsonObject());
    // The reference leads to the live settings. They are synced after the last of the three
    // assignments and before accept(), so the caller that resumes from exec() already sees the new
    // choices.
    CfgGeneral& general = ConfigMgr::general();
    general.autoCheckModel = m_defect.isChecked();
    general.autoLayoutToPlatform = m_layout.isChecked();
    general.modelConfirm = !m_doNotShow.isChecked();
    ConfigMgr::syncGeneral();
    accept();
}
