#include "ui/DisplayCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <QString>
#include <QtGlobal>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The value after `option` ("-platform xcb"), or nothing.
std::string OptionValue(int argc, char** argv, std::string_view option)
{
    std::string value;
    for (int k = 1; k + 1 < argc; ++k) {
        if (option == argv[k]) {
            value = argv[k + 1];
        }
    }
    return value;
}

// True when Qt will start the xcb platform and nothing else: the platform
// named on the command line or in QT_QPA_PLATFORM, each entry of a list
// tried in turn; by default xcb, unless a Wayland session may be chosen.
bool PlatformIsXcbOnly(int argc, char** argv)
{
    std::string platforms = OptionValue(argc, argv, "-platform");
    if (platforms.empty()) {
        platforms = Environment("QT_QPA_PLATFORM");
    }
    if (platforms.empty()) {
        return Environment("WAYLAND_DISPLAY").empty() && Environment("XDG_SESSION_TYPE") != "wayland";
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = platforms.find(';', start);
        const std::string entry = platforms.substr(start, end - start);
        if (entry != "xcb" && entry.rfind("xcb:", 0) != 0) {
            return false;  // another platform (offscreen, wayland, ...) may take over
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

}  // namespace

std::string DisplayProblem(int argc, char** argv)
{
    if (!PlatformIsXcbOnly(argc, argv)) {
        return {};
    }
    std::string display = OptionValue(argc, argv, "-display");
    if (display.empty()) {
        display = Environment("DISPLAY");
    }
    if (display.empty()) {
        return "cannot open the display: DISPLAY is not set";
    }
    // The same library and the same call the platform plugin opens the
    // display with, so the answer is the one it would get.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) {
        return "cannot open the display " + display;
    }
    return {};
}

namespace {

QtMessageHandler formerHandler = nullptr;
bool holding = false;

struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage>& Held()
{
    static std::vector<HeldMessage> held;
    return held;
}

void Pass(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (formerHandler != nullptr) {
        formerHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!holding) {
        Pass(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        static const char line[] = "flarvik: cannot open the display: the window system could not be started\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        ::_exit(1);
    }
    Held().push_back({type, text});
}

}  // namespace

WindowSystemStartGuard::WindowSystemStartGuard()
{
    holding = true;
    formerHandler = qInstallMessageHandler(HoldOrEnd);
}

void WindowSystemStartGuard::Started()
{
    if (!holding) {
        return;
    }
    holding = false;
    qInstallMessageHandler(formerHandler);
    const QMessageLogContext context;
    for (const HeldMessage& message : Held()) {
        Pass(message.type, context, message.text);
    }
    Held().clear();
}

WindowSystemStartGuard::~WindowSystemStartGuard()
{
    Started();
}
