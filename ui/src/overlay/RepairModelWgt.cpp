#include "overlay/RepairModelWgt.h"

#include "back/TextMgr.h"
#include "core/UiStateMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/Utils.h"

#include <logging/EventTracker.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void styleSecondaryButton(QPushButton* button, float scale)
{
    const int height = std::max(int(24 * scale) - 2, 1);
    button->setStyleSheet(QStringLiteral("QPushButton{background:#ffffff;color:#263445;border:1px solid #c3cfdd;"
                                         "border-radius:4px;padding:5px 15px;height:%1px;}"
                                         "QPushButton:hover{background:#eaf4ff;border-color:#8fb8e8;}"
                                         "QPushButton:disabled{background:#f2f4f7;color:#a8b1bd;"
                                         "border-color:#dde3ea;}")
                              .arg(height));
}

float currentScale()
{
    return Utils::fontScaleFactor(UiStateMgr::inst().fontSize);
}

void polishAll(QWidget* root)
{
    root->ensurePolished();
    root->style()->polish(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->ensurePolished();
        child->style()->polish(child);
    }
}

// Fixes the dialog's height to what its layout needs at its current width.
void fitHeight(QDialog* dlg)
{
    QLayout* layout = dlg->layout();
    if (!layout)
        return;
    layout->invalidate();
    layout->activate();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(dlg->width())
                                                   : layout->totalSizeHint().height();
    dlg->setFixedHeight(height);
}

const char* const kDefectColor[3] = {"#f04b4e", "#ffbd3e", "#b940d4"};

class KeepRepairResultsConfirmDlg : public BrtBaseDlg
{
public:
    KeepRepairResultsConfirmDlg()
        : BrtBaseDlg(MainWndPtr::get(), Qt::WindowCloseButtonHint, true, 10, 8)
    {
        setObjectName(QStringLiteral("keepRepairResultsConfirmDialog"));
        m_message.setObjectName(QStringLiteral("keepRepairResultsMessage"));
        m_message.setWordWrap(true);
        m_message.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_message.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_cancel.setObjectName(QStringLiteral("cancelContinueRepairButton"));
        m_ok.setObjectName(QStringLiteral("confirmContinueRepairButton"));
        m_ok.setDefault(true);
        mainLayout()->setContentsMargins(24, 20, 24, 20);
        mainLayout()->setSpacing(20);
        mainLayout()->addWidget(&m_message);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(12);
        buttons->addStretch(1);
        buttons->addWidget(&m_cancel);
        buttons->addWidget(&m_ok);
        mainLayout()->addLayout(buttons);
    }

    void translate() override
    {
        setWindowTitle(QCoreApplication::translate("def", "Confirm keeping repair results"));
        m_message.setText(QCoreApplication::translate(
            "def", "Continuing to repair other models will keep the current repair results.\nDo you want to continue?"));
        m_cancel.setText(TextMgr::get(TextId::Cancel));
        m_ok.setText(TextMgr::get(TextId::OK));
        updateLayout();
    }

    void onFontSizeChanged(int size) override
    {
        updateFontSize();
        const float s = Utils::fontScaleFactor(size);
        setFixedWidth(int(480 * s));
        mainLayout()->setContentsMargins(int(24 * s), int(20 * s), int(24 * s), int(20 * s));
        m_cancel.setMinimumWidth(int(100 * s));
        m_ok.setMinimumWidth(int(100 * s));
        updateLayout();
        QTimer::singleShot(0, this, [this] { updateLayout(); });
    }

    PellPushButton m_cancel;
    PellPushButton m_ok;

protected:
    void showEvent(QShowEvent* event) override
    {
        BrtBaseDlg::showEvent(event);
        updateLayout();
    }

private:
    void updateLayout()
    {
        styleSecondaryButton(&m_cancel, currentScale());
        polishAll(this);
        fitHeight(this);
    }

    QLabel m_message;
};

} // namespace

DefectCheckItemWgt::DefectCheckItemWgt(int kind, const QString& color, QWidget* parent)
    : TranslateWgt(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("defectRow%1").arg(kind));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(&m_swatch);
    row->addWidget(&m_name);
    row->addStretch(1);
    row->addWidget(&m_countLabel);
    m_swatch.setStyleSheet(QStringLiteral("QLabel{border-radius:3px;background:%1;}").arg(color));
    m_name.setStyleSheet(QStringLiteral("QLabel{color:#465568;background:transparent;}"));
    m_countLabel.setObjectName(QStringLiteral("defectCountLabel"));
    m_countLabel.setStyleSheet(QStringLiteral("QLabel{font-weight:600;color:#263445;background:transparent;}"));
    setCount(0);
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

void DefectCheckItemWgt::setCount(int count)
{
    m_count = count;
    m_countLabel.setText(QString::number(count));
}

void DefectCheckItemWgt::translate()
{
    switch (m_kind) {
    case DefectInvertedNormals: m_name.setText(TextMgr::get(TextId::InvertedNormals)); break;
    case DefectHoles: m_name.setText(TextMgr::get(TextId::Holes)); break;
    case DefectIntersections: m_name.setText(TextMgr::get(TextId::IntersectedTriangles)); break;
    default: break;
    }
}

void DefectCheckItemWgt::onFontSizeChanged(int size)
{
    const float s = Utils::fontScaleFactor(size);
    setFixedHeight(qRound(32 * s));
    m_swatch.setFixedSize(qRound(12 * s), qRound(12 * s));
    m_countLabel.setMinimumWidth(qRound(56 * s));
    m_countLabel.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

ModelRepairConfirmDlg::ModelRepairConfirmDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
{
    m_panel.setObjectName(QStringLiteral("DefectPanel"));
    m_panel.setAttribute(Qt::WA_StyledBackground, true);
    m_panel.setStyleSheet(
        QStringLiteral("QWidget#DefectPanel{background:#f6f8fa;border:1px solid #e7ecf1;border-radius:6px;}"));
    m_title.setStyleSheet(QStringLiteral("QLabel{font-weight:600;color:#263445;background:transparent;}"));
    m_title.setWordWrap(true);
    m_title.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* panel = new QVBoxLayout(&m_panel);
    panel->setSpacing(6);
    panel->addWidget(&m_title);
    for (int kind = 0; kind < 3; ++kind) {
        m_rows[std::size_t(kind)] = new DefectCheckItemWgt(kind, QLatin1String(kDefectColor[kind]), &m_panel);
        panel->addWidget(m_rows[std::size_t(kind)]);
    }
    m_repair.setObjectName(QStringLiteral("confirmModelRepairButton"));
    m_repair.setEnabled(false);
    mainLayout()->addWidget(&m_panel);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(&m_ignore);
    buttons->addSpacing(12);
    buttons->addWidget(&m_repair);
    mainLayout()->addLayout(buttons);
    connect(&m_ignore, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_repair, &QPushButton::clicked, this, [this] {
        EventTracker::instance()->track(ModelCheckEvent::RepairDefect);
        accept();
    });
    translate();
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

int ModelRepairConfirmDlg::execForDefects(const std::array<int, 3>& counts, int modelCount)
{
    for (int kind = 0; kind < 3; ++kind)
        m_rows[std::size_t(kind)]->setCount(counts[std::size_t(kind)]);
    m_repair.setEnabled(modelCount > 0);
    updateDialogSize();
    return QDialog::exec();
}

void ModelRepairConfirmDlg::translate()
{
    setWindowTitle(QCoreApplication::translate("def", "Model Repair Confirmation"));
    m_title.setText(QCoreApplication::translate("def", "Detected defects"));
    m_repair.setText(QCoreApplication::translate("def", "Repair"));
    m_ignore.setText(TextMgr::get(TextId::Ignore));
    updateDialogSize();
}

void ModelRepairConfirmDlg::onFontSizeChanged(int size)
{
    updateFontSize();
    const float s = Utils::fontScaleFactor(size);
    setFixedWidth(int(480 * s));
    m_ignore.setMinimumWidth(int(90 * s));
    m_repair.setMinimumWidth(int(90 * s));
    mainLayout()->setContentsMargins(int(20 * s), int(16 * s), int(20 * s), int(20 * s));
    m_panel.layout()->setContentsMargins(int(16 * s), int(12 * s), int(16 * s), int(12 * s));
    updateDialogSize();
    QTimer::singleShot(0, this, [this] { updateDialogSize(); });
}

void ModelRepairConfirmDlg::showEvent(QShowEvent* event)
{
    BrtBaseDlg::showEvent(event);
    updateDialogSize();
}

void ModelRepairConfirmDlg::updateDialogSize()
{
    styleSecondaryButton(&m_ignore, currentScale());
    polishAll(this);
    if (QLayout* top = layout()) {
        top->invalidate();
        top->activate();
    }
    const int width = std::max(m_title.contentsRect().width(), 1);
    const QRect text =
        m_title.fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, m_title.text());
    m_title.setMinimumHeight(text.height() + m_title.frameWidth() * 2 + m_title.margin() * 2 + 2);
    if (QLayout* top = layout())
        top->activate();
    fitHeight(this);
}

bool confirmKeepRepairResults()
{
    KeepRepairResultsConfirmDlg dlg;
    QObject::connect(&dlg.m_cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    QObject::connect(&dlg.m_ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    dlg.translate();
    dlg.onFontSizeChanged(UiStateMgr::inst().fontSize);
    return dlg.exec() == 1;
}
