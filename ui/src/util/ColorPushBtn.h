/*
 * Declares a swatch button that keeps its colour or ink, notes, tip window, context menu and
 * actions as members, so they live and die with it. Outside code reaches the menu, tip and actions
 * through accessors and can connect to the signals. The constructor chosen decides the kind of
 * swatch, and the event overrides take in hover, right click, hiding and change events.
 */
#pragma once

#include "util/PellPushButton.h"
#include "util/SideBtnToolTip.h"

#include <QAction>
#include <QColor>
#include <QPushButton>

// 0 a plain colour; 1 support and 2 to 7 the printer inks cyan, magenta,
// yellow, black, white and clear.
enum MaterialColor : int {
    MaterialNone = 0,
    MaterialSupport = 1,
    MaterialCyan = 2,
    MaterialMagenta = 3,
    MaterialYellow = 4,
    MaterialBlack = 5,
    MaterialWhite = 6,
    MaterialClear = 7,
};

// Lets a QVariant carry the enum, for instance as a dynamic property.
Q_DECLARE_METATYPE(MaterialColor)

// A small square colour swatch: a favourite colour (tool tip in RGB or CMYK
// terms plus notes, right-click menu) or a printer ink (no menu).
class ColorPushBtn : public QPushButton
{
    Q_OBJECT

public:
    ColorPushBtn(QColor colour, QString notes, QColor::Spec spec, bool unused);
    ColorPushBtn(MaterialColor ink, QString notes);

    void translate();
    void onUpdateBtnState();
    void onFontSizeChanged(int fontSize);
    // Hides QWidget::setToolTip(QString), so passing a plain string to a ColorPushBtn does not
    // compile.
    void setToolTip(QColor::Spec spec);
    void addNotes();
    // Stores the flag and nothing else; the widget's own enabled state stays as it is.
    void setBtnEnable(bool enabled) { m_menuEnabled = enabled; }
    bool btnEnabled() const { return m_menuEnabled; }

    QColor color() const { return m_color; }
    MaterialColor material() const { return m_ink; }
    QString notes() const { return m_notes; }
    QString toolTipText() const { return m_tipText; }
    SideBtnToolTip* arrowTip() { return &m_tip; }
    // Points at a member, as the tip and action accessors do: the button keeps ownership, so
    // callers must not delete it or use it after the button is gone.
    PellMenu* menu() { return &m_menu; }
    QAction* setDefaultAction() { return &m_setDefault; }
    QAction* cancelDefaultAction() { return &m_cancelDefault; }
    QAction* deleteAction() { return &m_delete; }
    QAction* addNotesAction() { return &m_addNotes; }

signals:
    void emitRemove();
    void emitSetAsDefault();
    void emitRemoveAsDefault();
    void emitAddNotes();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static int sideFor(int fontSize);
    void setStyle(int side);
    void setStyle1(int side);

    PellMenu m_menu;
    QAction m_delete, m_setDefault, m_cancelDefault, m_addNotes;
    QColor m_color;
    MaterialColor m_ink = MaterialNone;
    // Has no initialiser here, unlike the ink and the flags, so both constructors must set it.
    QColor::Spec m_spec;
    bool m_inkMode = false;
    SideBtnToolTip m_tip{SideBtnToolTip::ArrowBottom};
    QString m_tipText;
    QString m_notes;
    bool m_menuEnabled = true;
};
