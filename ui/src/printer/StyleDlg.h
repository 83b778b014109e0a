/*
 * Declares the style dialog and its list entry, which refer to each other: an entry reports its
 * selection to the dialog, and the dialog keeps a pointer to the selected entry and edits the
 * style held inside it.
 */
#pragma once

#include "util/BrtBaseDlg.h"
#include "util/ImgPushBtn.h"
#include "util/PellPushButton.h"

#include <com/ComTypes.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

class StyleDlg;

// One entry of the style editor's list: the style's name, editable on demand.
class StyleOptionBtn : public QLineEdit
{
    Q_OBJECT

public:
    explicit StyleOptionBtn(StyleDlg* parent);

    // Sets the shown text and style.styleName together, so the two agree.
    void setName(const QString& name);
    // The working copy that OK collects; the dialog writes the ratios straight into it.
    com::style_option_t style;
    bool isSelected() const { return m_selected; }

signals:
    void itemSelected(StyleOptionBtn* item);

public slots:
    // Passing true takes the focus and emits itemSelected; passing false just repaints.
    void setSelected(bool selected);
    void onEditingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_selected = false;
};

// Edits the print styles of the printer's current material; OK stores them.
class StyleDlg : public BrtBaseDlg
{
    Q_OBJECT

public:
    explicit StyleDlg(QWidget* parent);

    void translate() override;
    // Entries in the order they were added (bottom to top on screen).
    QList<StyleOptionBtn*> entries() const;
    StyleOptionBtn* selected() const { return m_selected; }
    ImgPushBtn* addButton() { return &m_add; }
    ImgPushBtn* editButton() { return &m_edit; }
    ImgPushBtn* deleteButton() { return &m_delete; }
    // Axis 0 is x, 1 is y and 2 is z; the index is not checked.
    QDoubleSpinBox* ratio(int axis) { return &m_ratios[axis]; }
    PellPushButton* okButton() { return &m_ok; }

public slots:
    void onItemSelected(StyleOptionBtn* item);
    void onAddBtnClicked();
    void onEditBtnClicked();
    void onDeleteBtnClicked();
    void onOkBtnClicked();

private:
    StyleOptionBtn* addEntry(const com::style_option_t& style);
    void setEditing(bool enabled);

    // Null until an entry is picked and again after a delete. Not owned.
    StyleOptionBtn* m_selected = nullptr;
    int m_created = 0;
    QScrollArea m_scroll;
    QWidget m_listWidget;
    QVBoxLayout* m_list = nullptr;
    ImgPushBtn m_add;
    ImgPushBtn m_edit;
    ImgPushBtn m_delete;
    QLabel m_labels[3];
    QDoubleSpinBox m_ratios[3];
    PellPushButton m_ok;
};
