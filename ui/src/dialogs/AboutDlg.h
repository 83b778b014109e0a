#pragma once

#include "util/BrtBaseDlg.h"

#include <QLabel>
#include <QWidget>

// The about dialog: logo, name, version with the word size, years and
// rights, the maker's web site, and a link that opens the change log of the
// UI language with the system's application for text files.
class AboutDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit AboutDlg(QWidget* parent);

    void translate() override;
    // Only the name label follows the UI font size (its pixel size + 4).
    void onFontSizeChanged(int size) override;

    QLabel* nameLabel() { return &m_name; }
    QLabel* versionLabel() { return &m_version; }
    QLabel* changeLogLink() { return &m_changeLog; }
    QLabel* rightsLabel() { return &m_rights; }
    QLabel* webSiteLink() { return &m_webSite; }

public slots:
    // Opens Tessaro-ChangeLogs-<language>.txt of the documentation folder
    // (nearest language, else en_US); warns when there is none or nothing
    // opens it.
    void onShowChangeLogs();

private:
    QWidget m_logo;
    QLabel m_name;
    QLabel m_version;
    QLabel m_changeLog;
    QLabel m_rights;
    QLabel m_webSiteCaption;
    QLabel m_webSite;
};
