#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

// The program's start-up and last-chance handling, kept out of main() so
// the tests run the same steps.
namespace startup {

// The text the last-chance box shows for an exception: "Out of memory!"
// for exactly std::bad_alloc, the message of another standard exception,
// "Unknown error!" for anything else (or none).
QString exceptionText(std::exception_ptr error);
// Shows that text in a critical message box without parent.
void onException(std::exception_ptr error);

// What the start-up creates when the splash times out, and the warning
// about an old OpenGL driver; installed by the program (tests put their
// own).
struct Parts
{
    std::function<QWidget*()> createMainWindow;
    std::function<void()> openGlWarning;
};

// Runs the whole program: logging, surface format, application object,
// splash, main window, event loop; returns the exit code (-1 after an
// escaped exception).
int run(int argc, char** argv, const Parts& parts);

} // namespace startup
