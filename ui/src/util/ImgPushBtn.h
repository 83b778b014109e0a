#pragma once

#include <QPushButton>

// A picture-only push button with one image per state; a checked button shows
// its pressed image, a disabled one its disabled image whatever else applies.
class ImgPushBtn : public QPushButton
{
public:
    ImgPushBtn(int w, int h);
    ImgPushBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed);
    ImgPushBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
               const QString& disabled);

    void setBtnIcon(const QString& normal, const QString& hover, const QString& pressed);
    void setBtnIcon(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);
};

// The state rules shared by the picture buttons: normal, hover, pressed,
// checked (pressed image) and, when given, disabled.
QString imageButtonStyle(const QString& normal, const QString& hover, const QString& pressed,
                         const QString& disabled = QString());
