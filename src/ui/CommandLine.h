#pragma once
// The window program's command line: flarvik [FILE], --help, --version.
// Without arguments the program starts exactly as it always has.

#include <string>
#include <vector>

struct WindowCommandLine {
    enum class Action { Window, Help, Version, Mistake };
    Action action = Action::Window;
    std::string boardFile;  // empty: the fresh board of every start
    std::string mistake;    // for Action::Mistake, one line without "flarvik: "
};

// --help or --version anywhere before "--": answered before the window
// system is started, so they work without a display.
WindowCommandLine::Action EarlyAnswer(int argc, char** argv);

// The arguments Qt left (its own options such as -platform taken out),
// the program's name first.
WindowCommandLine ParseWindowArguments(const std::vector<std::string>& args);

std::string WindowUsage();
std::string WindowVersion();

// Prints the answer of a help, version or mistake command line; returns the
// exit status (0, or 2 for a mistake).
int AnswerOnTerminal(const WindowCommandLine& line);
