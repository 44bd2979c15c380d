/*
 * Reads the window program's arguments and answers those that need no window. EarlyAnswer scans
 * the raw arguments for help and version alone, while ParseWindowArguments judges a whole list and
 * yields an action with a board file or a message. AnswerOnTerminal prints the reply for that
 * action and gives the exit code.
 */
#include "ui/CommandLine.h"

#include <cstdio>
#include <string_view>

#include "platform/Version.h"

WindowCommandLine::Action EarlyAnswer(int argc, char** argv)
{
    // Index 0 is the program's name. The first match decides, and other words, unknown options
    // included, are passed over without complaint.
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            return WindowCommandLine::Action::Help;
        if (arg == "--version")
            return WindowCommandLine::Action::Version;
    }
    return WindowCommandLine::Action::Window;
}

// An option not known here is a mistake, so Qt's own, such as -platform, have to be taken out of
// the list beforehand.
WindowCommandLine ParseWindowArguments(const std::vector<std::string>& args)
{
    WindowCommandLine line;
    bool options = true;
    std::vector<std::string> files;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& arg = args[k];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            line.action = WindowCommandLine::Action::Help;
            return line;
        } else if (options && arg == "--version") {
            line.action = WindowCommandLine::Action::Version;
            return line;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to be an option and counts as a file, as does anything after
            // "--": "-- -x" names the file "-x".
            line.action = WindowCommandLine::Action::Mistake;
            line.mistake = "unknown option '" + arg + "'";
            return line;
        } else {
            files.push_back(arg);
        }
    }
    // Counted after the loop, so "a b --help" still gives the help rather than this message.
    if (files.size() > 1) {
        line.action = WindowCommandLine::Action::Mistake;
        line.mistake = "one board file at most, not " + std::to_string(files.size());
        return line;
    }
    if (!files.empty())
        line.boardFile = files.front();
    return line;
}

std::string WindowUsage()
{
    return "Usage: flarvik [FILE]\n"
           "Opens the window of the Flarvik fire and evacuation simulation, with the\n"
           "board file FILE loaded when one is given (as \"Wczytaj planszę\" would).\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options (-platform, -display, ...) are taken as well.\n"
           "flarvik-batch runs boards and studies without the window.\n"
           "See flarvik(1), flarvik-batch(1) and flarvik-report(1).\n";
}

std::string WindowVersion()
{
    return std::string("flarvik ") + flarvik::ProgramVersion + "\n";
}

int AnswerOnTerminal(const WindowCommandLine& line)
{
    switch (line.action) {
    case WindowCommandLine::Action::Help:
        std::fputs(WindowUsage().c_str(), stdout);
        return 0;
    case WindowCommandLine::Action::Version:
        std::fputs(WindowVersion().c_str(), stdout);
        return 0;
    case WindowCommandLine::Action::Mistake:
        std::fprintf(stderr, "flarvik: %s\nTry 'flarvik --help' for more information.\n", line.mistake.c_str());
        // Mistakes go to stderr with code 2, so a script can tell them from a printed answer.
        return 2;
    case WindowCommandLine::Action::Window:
        // Nothing is printed, and 0 is also what help gives, so the action and not the code tells
        // whether to open the window.
        break;
    }
    return 0;
}
