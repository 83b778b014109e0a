/*
 * Gives a button its pictures through a style sheet with one border image per state. The
 * constructors fix the size and pass the image paths to setBtnIcon, which replaces the whole
 * sheet.
 */
#include "util/ImgPushBtn.h"

#include "util/Utils.h"

QString imageButtonStyle(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled)
{
    // The order of the rules matters: where several states apply, the later rule wins, so pressed
    // and checked beat hover. The three-argument arg() fills the places in one pass, so a percent
    // sign in a path is left alone.
    QString style = QStringLiteral("QPushButton{border-image:url(%1);}"
                                   "QPushButton:hover{border-image:url(%2);}"
                                   "QPushButton:pressed{border-image:url(%3);}"
                                   "QPushButton:checked{border-image:url(%3);}")
                        .arg(normal, hover, pressed);
    // Appended last so that it overrides the others. Only a null string leaves the rule out.
    if (!disabled.isNull())
        style += QStringLiteral("QPushButton:disabled{border-image:url(%1);}").arg(disabled);
    return style;
}

ImgPushBtn::ImgPushBtn(int w, int h)
{
    tesInitImages();
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(w, h);
}

ImgPushBtn::ImgPushBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed)
    : ImgPushBtn(w, h)
{
    setBtnIcon(normal, hover, pressed);
}

ImgPushBtn::ImgPushBtn(int w, int h, const QString& normal, const QString& hover, const QString& pressed,
                       const QString& disabled)
    : ImgPushBtn(w, h)
{
    setBtnIcon(normal, hover, pressed, disabled);
}

// Drops a disabled image set earlier, since the new sheet has no rule for it.
void ImgPushBtn::setBtnIcon(const QString& normal, const QString& hover, const QString& pressed)
{
    setStyleSheet(imageButtonStyle(normal, hover, pressed));
}

void ImgPushBtn::setBtnIcon(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled)
{
    setStyleSheet(imageButtonStyle(normal, hover, pressed, disabled));
}
