#pragma once

#include <QFileDialog>
#include <QStringList>

// The save-file dialog: completes the name with the selected filter's first
// extension when it has none of the offered ones, and asks in the program's
// own message box before an existing file is overwritten.
class FileSaveDlg : public QFileDialog
{
    Q_OBJECT

public:
    // `filter` holds patterns only ("*.xls *.xlsx;;*.csv").
    FileSaveDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    QString getSelectedFile(bool* suffixAdded = nullptr) const;
    int exec() override;

private:
    QStringList m_extensions;
};
