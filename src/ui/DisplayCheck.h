#pragma once
// Start-up without a window system: where there is no display to open the
// program says so in one line and ends with exit status 1, instead of the
// platform's abort and core dump. No error box can be shown there.

#include <string>

// Checks, before the application object exists, that the X display the
// program is going to use can be opened (when the platform will be xcb).
// Returns the line to print ("cannot open the display ...") or nothing.
std::string DisplayProblem(int argc, char** argv);

// Held while the application object is created: a fatal error of the
// platform plugin (a display that goes away, a platform that cannot start)
// then prints one line and ends the program with exit status 1. The
// platform's other messages are held back until Started(), so that a
// failed start shows the one line only.
class WindowSystemStartGuard {
public:
    WindowSystemStartGuard();
    ~WindowSystemStartGuard();
    // The application object exists: the held messages are shown, and from
    // here on the platform reports as usual.
    void Started();

    WindowSystemStartGuard(const WindowSystemStartGuard&) = delete;
    WindowSystemStartGuard& operator=(const WindowSystemStartGuard&) = delete;
};
