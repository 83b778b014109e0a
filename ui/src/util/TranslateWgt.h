#pragma once

#include <QWidget>

// Base of the small widgets: translate() re-reads the widget's texts on a
// language change, onFontSizeChanged(int) rescales it when the UI font size
// changes. Subclasses apply the current size in their own constructors.
class TranslateWgt : public QWidget
{
public:
    explicit TranslateWgt(QWidget* parent = nullptr);

    virtual void translate() {}
    virtual void onFontSizeChanged(int size) { (void)size; }

protected:
    void changeEvent(QEvent* event) override;
};
