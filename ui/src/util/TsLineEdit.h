#pragma once

#include <QLineEdit>
#include <QObject>

// The kit's plain field: white, square, grey border that turns blue on focus.
class TsBaseLineEdit : public QLineEdit
{
public:
    explicit TsBaseLineEdit(QWidget* parent = nullptr);
    TsBaseLineEdit(const QString& text, QWidget* parent);
};

// A centred click-to-focus field without context menu that announces every
// mouse press (renaming in place).
class TsLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TsLineEdit(QWidget* parent = nullptr);

signals:
    void selected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Swallows clicks, key presses, wheel turns and close requests of the object
// it is installed on; everything else passes.
class InputBlockEventFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
