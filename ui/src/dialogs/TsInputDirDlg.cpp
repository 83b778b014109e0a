/*
 * Names and creates the new sub-folder a slice is saved into. The savename helpers derive a name
 * from the project, the scene or the tray, keep it within a byte limit and number it until it is
 * free. The dialog fills in that proposal when shown and again after another folder is picked.
 * onOkBtn() accepts once its checks pass; path(), called after that, looks at the disk again,
 * since it may have changed meanwhile, and makes the folder.
 */
#include "dialogs/TsInputDirDlg.h"

#include "back/ConfigMgr.h"
#include "back/TextMgr.h"
#include "core/GraphMgr.h"
#include "core/UiStateMgr.h"
#include "dialogs/SaveName_p.h"
#include "overlay/MainWndPtr.h"
#include "popup/EstimateTaskNameDlg.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>

namespace savename {

// Shortens by whole characters until the UTF-8 form fits. The limit is in bytes while QString
// counts UTF-16 units: with maxBytes 4, "ééé" takes 6 bytes and becomes "éé". A limit of zero or
// less gives an empty string.
QString truncateUtf8(const QString& text, int maxBytes)
{
    QString out = text;
    while (!out.isEmpty() && out.toUtf8().size() > maxBytes) {
        const int n = out.size();
        // A character outside the basic plane takes two units; removing just the second would
        // leave half a pair, which has no valid UTF-8 form.
        const bool pair = n >= 2 && out.at(n - 2).isHighSurrogate() && out.at(n - 1).isLowSurrogate();
        out.chop(pair ? 2 : 1);
    }
    return out;
}

// May return an empty string when nothing usable is left; defaultSaveName() then moves on to its
// next source.
QString sanitizeSaveName(QString text)
{
    text = text.trimmed();
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isForbiddenNameChar(c))
            kept += c;
    }
    return truncateUtf8(kept, kMaxBytes);
}

bool isFree(const QDir& folder, const QString& name)
{
    // A dangling link counts as taken: nothing could be made in its place.
    for (const QString& candidate : {name, name + QStringLiteral(".tsk")}) {
        const QFileInfo info(folder.filePath(candidate));
        // exists() follows links and is false when the target is gone, so a dangling link is found
        // only by isSymLink().
        if (info.exists() || info.isSymLink())
            return false;
    }
    return true;
}

// Tries the name itself, then _1, _2 and so on: with "part" and "part_1" taken the result is
// "part_2". Each candidate is cut from the original name, so suffixes do not pile up, and the cut
// leaves room for the suffix, 3 bytes for "_10".
QString availableSaveName(const QDir& folder, const QString& name)
{
    if (isFree(folder, name))
        return name;
    for (qint64 k = 1;; ++k) {
        const QString suffix = QStringLiteral("_%1").arg(k);
        const QString candidate = truncateUtf8(name, kMaxBytes - suffix.toUtf8().size()) + suffix;
        if (isFree(folder, candidate))
            return candidate;
    }
}

// Sources in order: the file name of a project that is not new, the scene name when there is
// exactly one model, then the tray name with a time stamp. completeBaseName() drops only the last
// extension, so "gear.v2.stl" gives "gear.v2".
QString defaultSaveName()
{
    GraphMgr& graph = GraphMgr::inst();
    if (!graph.isProjNew()) {
        const QString name = sanitizeSaveName(QFileInfo(graph.getProjectName()).completeBaseName());
        if (!name.isEmpty())
            return name;
    }
    if (graph.getModelCnt() == 1) {
        const QString name = sanitizeSaveName(QFileInfo(graph.getSceneName()).completeBaseName());
        if (!name.isEmpty())
            return name;
    }
    const std::string tray = graph.getCurrentTrayName();
    QString base = sanitizeSaveName(QString::fromUtf8(tray.data(), int(tray.size())));
    if (base.isEmpty())
        base = QStringLiteral("task");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss"));
    // The stamp is 16 bytes long and is kept whole; a long base gives way to it.
    return truncateUtf8(base, kMaxBytes - stamp.toUtf8().size()) + stamp;
}

} // namespace savename

TsInputDirDlg::TsInputDirDlg(QWidget* parent)
    : BrtBaseDlg(parent, Qt::WindowCloseButtonHint, true, 10, 8)
    , m_folderButton(32, 26, QStringLiteral(":/log-folder"), QStringLiteral(":/log-folderPress"),
                     QStringLiteral(":/log-folderPress"), QStringLiteral(":/log-folderDisable"))
    , m_validator(new ByteLengthValidator(savename::kMaxBytes, this))
{
    // The user changes the folder only through the picker in onSaveDir().
    m_folder.setReadOnly(true);
    m_folder.setMinimumWidth(320);
    m_folderButton.setCursor(Qt::ArrowCursor);
    m_name.setMinimumWidth(160);
    m_name.setValidator(m_validator);

    auto* folderRow = new QHBoxLayout();
    folderRow->setSpacing(4);
    folderRow->addWidget(&m_folder, 1);
    folderRow->addWidget(&m_folderButton);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(&m_folderCaption, 0, 0);
    grid->addLayout(folderRow, 0, 1);
    grid->addWidget(&m_nameCaption, 1, 0);
    grid->addWidget(&m_name, 1, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(&m_ok);
    buttons->addWidget(&m_cancel);
    buttons->addStretch();
    mainLayout()->setContentsMargins(32, 24, 32, 16);
    mainLayout()->setSpacing(16);
    mainLayout()->addLayout(grid);
    mainLayout()->addLayout(buttons);

    translate();
    m_folder.setText(ConfigMgr::inst().history.loadFileDir);
    connect(&m_folderButton, &QPushButton::clicked, this, [this] { onSaveDir(); });
    connect(&m_ok, &QPushButton::clicked, this, [this] { onOkBtn(); });
    connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    onFontSizeChanged(UiStateMgr::inst().fontSize);
}

TsInputDirDlg::~TsInputDirDlg()
{
    // The validator goes with the dialog; the field must not use it after.
    m_name.setValidator(nullptr);
}

void TsInputDirDlg::translate()
{
    setWindowTitle(TextMgr::get(TextId::SliceAndSave));
    m_folderCaption.setText(TextMgr::get(TextId::SavePath));
    m_folderButton.setToolTip(TextMgr::get(TextId::SavePath));
    m_nameCaption.setText(TextMgr::get(TextId::SaveName));
    m_name.setPlaceholderText(TextMgr::get(TextId::DirectoryNameForSlicingData));
    m_ok.setText(TextMgr::get(TextId::OK));
    m_cancel.setText(TextMgr::get(TextId::Cancel));
}

void TsInputDirDlg::onFontSizeChanged(int size)
{
    const int width = int(60 * Utils::fontScaleFactor(size));
    m_ok.setMinimumWidth(width);
    m_cancel.setMinimumWidth(width);
}

// Replaces the name at every show. setText() also resets the field's modified flag, which
// onSaveDir() reads.
void TsInputDirDlg::showEvent(QShowEvent* event)
{
    const QString name = savename::defaultSaveName();
    const QDir folder(m_folder.text().trimmed());
    // QDir on an empty path means the current directory, which would pass as existing, so empty
    // text is tested separately.
    const bool exists = !m_folder.text().trimmed().isEmpty() && folder.exists();
    m_name.setText(exists ? savename::availableSaveName(folder, name) : name);
    BrtBaseDlg::showEvent(event);
}

void TsInputDirDlg::onSaveDir()
{
    const QString chosen = QFileDialog::getExistingDirectory(MainWndPtr::get(), TextMgr::get(TextId::SavePath),
                                                             m_folder.text(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    // A name edited since the last setText() is kept. Otherwise the proposal is built anew, so a
    // number needed in the old folder is dropped: "part_1" becomes "part" again if that is free in
    // the new one.
    const QString name = m_name.isModified() ? m_name.text().trimmed() : savename::defaultSaveName();
    m_folder.setText(chosen);
    m_name.setText(savename::availableSaveName(QDir(chosen), name));
}

// Each failed check returns with the dialog still open. The folder is checked before the name is
// looked up in it.
void TsInputDirDlg::onOkBtn()
{
    const QString folderText = m_folder.text().trimmed();
    const QString name = m_name.text().trimmed();
    QWidget* const parent = MainWndPtr::get();
    if (folderText.isEmpty()) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::PleaseSelectTheSavePath));
        return;
    }
    if (name.isEmpty()) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::PleaseEnterTaskName));
        return;
    }
    // Counted in bytes: 100 characters of 3 bytes each make 300.
    if (name.toUtf8().size() > savename::kMaxBytes) {
        PellMsgDlg::critical(parent, TextMgr::get(TextId::TheFileNameIsTooLong));
        return;
    }
    const QDir folder(folderText);
    if (!folder.exists()) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::ThePathIsInvalid));
        return;
    }
    // The new proposal is not accepted by itself: if "part" is taken the field shows "part_1", and
    // the user confirms it with another OK.
    if (!savename::isFree(folder, name)) {
        // No message: the user sees the new proposal selected.
        m_name.setText(savename::availableSaveName(folder, name));
        m_name.selectAll();
        m_name.setFocus();
        return;
    }
    if (m_name.text().startsWith(QLatin1Char('.'))) {
        PellMsgDlg::critical(parent, TextMgr::get(TextId::TheTaskNameIsInvalid));
        return;
    }
    accept();
}

QString TsInputDirDlg::path()
{
    QWidget* const parent = MainWndPtr::get();
    const QDir folder(m_folder.text().trimmed());
    if (m_folder.text().trimmed().isEmpty() || !folder.exists()) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::ThePathIsInvalid));
        return QString();
    }
    const QString name = m_name.text().trimmed();
    if (!savename::isFree(folder, name)) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::TheSavePathAlreadyExistsDo));
        return QString();
    }
    // mkdir() makes a single level and does not create missing parents, so the folder above has to
    // exist by now.
    if (!folder.mkdir(name)) {
        PellMsgDlg::warning(parent, TextMgr::get(TextId::ThePathIsInvalid));
        return QString();
    }
    return folder.filePath(name);
}
