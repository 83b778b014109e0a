#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace uitest {

std::shared_ptr<SeenDialog> onNextModal(std::function<void(QWidget*)> handler, int timeoutMs)
{
    return onNextModalWhere([](QWidget*) { return true; }, std::move(handler), timeoutMs);
}

std::shared_ptr<SeenDialog> onNextModalWhere(std::function<bool(QWidget*)> wanted,
                                             std::function<void(QWidget*)> handler, int timeoutMs)
{
    auto seen = std::make_shared<SeenDialog>();
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible() && wanted(modal)) {
            timer->stop();
            timer->deleteLater();
            seen->seen = true;
            seen->title = dialogTitle(modal);
            seen->text = dialogText(modal);
            handler(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return seen;
}

std::shared_ptr<SeenDialog> answerNextModal(const QString& button, int timeoutMs)
{
    return onNextModal(
        [button](QWidget* dialog) {
            if (button.isEmpty())
                pressEscape(dialog);
            else
                clickButton(dialog, button);
        },
        timeoutMs);
}

QString dialogTitle(QWidget* dialog)
{
    return dialog->windowTitle();
}

QString dialogText(QWidget* dialog)
{
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && label->text() != dialog->windowTitle())
            texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

bool clickButton(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

void pressEscape(QWidget* dialog)
{
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key_Escape);
}

QString artefactPath(const QString& name)
{
    const QString dir = QStringLiteral(TES_BINARY_DIR "/test-artefacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

bool saveArtefact(QWidget* widget, const QString& name)
{
    return widget->grab().save(artefactPath(name));
}

} // namespace uitest
