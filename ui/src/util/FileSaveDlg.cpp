/*
 * Wraps Qt's save dialog so that the overwrite question concerns the completed file name, not the
 * typed one. The constructor collects the extensions of all filters, getSelectedFile completes the
 * name from them, and exec checks that result on disk.
 */
#include "util/FileSaveDlg.h"

#include "back/TextMgr.h"
#include "overlay/MainWndPtr.h"
#include "util/PellMsgDlg.h"
#include "util/Utils.h"

#include <QFileInfo>

FileSaveDlg::FileSaveDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    QVector<QStringList> groups;
    Utils::fromQtFilter(filter, groups);
    for (const QStringList& group : groups)
        m_extensions += group;
    setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own question is turned off because exec asks it; otherwise the user could be asked
    // twice.
    setOptions(QFileDialog::DontConfirmOverwrite);
}

QString FileSaveDlg::getSelectedFile(bool* suffixAdded) const
{
    if (suffixAdded)
        *suffixAdded = false;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return QString();
    QVector<QStringList> selected;
    Utils::fromQtFilter(selectedNameFilter(), selected);
    if (selected.isEmpty())
        return files.first();
    const QString suffix = QFileInfo(files.first()).suffix();
    // An extension from any filter counts, not just the selected one. With "*.xls" selected and
    // csv also offered, "a.csv" stays, while "a.v2" becomes "a.v2.xls".
    for (const QString& extension : m_extensions) {
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return files.first();
    }
    if (suffixAdded)
        *suffixAdded = true;
    return QStringLiteral("%1.%2").arg(files.first(), selected.first().value(0));
}

int FileSaveDlg::exec()
{
    const int result = QFileDialog::exec();
    if (result != QDialog::Accepted)
        return result;
    const QString file = getSelectedFile();
    if (QFileInfo::exists(file)) {
        const QString text = TextMgr::get(TextId::TheFileAlreadyExistsDoYou).arg(file);
        // An answer of 0 goes ahead; any other turns the accepted dialog into a rejected one.
        if (PellMsgDlg::question(MainWndPtr::get(), text) != 0)
            return QDialog::Rejected;
    }
    return QDialog::Accepted;
}

#include "moc_FileSaveDlg.cpp"
