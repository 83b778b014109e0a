#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The program's application object: the application font and style sheet,
// files handed over by the system, and the exceptions that leave an event
// handler (Qt's event loop cannot carry them, so they are kept here and the
// loop ends; the program's entry rethrows them).
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);
    ~Application() override;

    void updateFont();
    void updateStyleSheet();
    static QString fontStyleSheet();
    // The whole sheet for a font size (0, 1, 2).
    static QString styleSheetFor(int fontSize);
    static QString fontFamily();

    int exec();
    bool notify(QObject* receiver, QEvent* event) override;
    // The exception that ended the event loop, if any.
    std::exception_ptr pendingException() const { return m_exception; }

protected:
    bool event(QEvent* event) override;

private:
    std::exception_ptr m_exception;
};
