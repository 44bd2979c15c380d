#pragma once
// Start-up and the end of the program.

#include <string>

class QApplication;

// The font of every window: MS Sans Serif at 8 points, or a sans serif of
// its widths (Arial, Liberation Sans), or the desktop's sans serif, at 8
// points, where that font is missing.
void ApplyApplicationFont(QApplication& app);

// Creates Form1 (whose creation builds the first board) and then Form2 to
// Form5, hidden, in this order.
void CreateApplicationForms();

// Destroys the five windows, the dialogs first.
void DestroyApplicationForms();

// Start-up after the application object exists: Qt's Polish texts, the
// font, the five windows and showing the main one.
void StartApplication(QApplication& app);

// Loads a board file into the main window as "Wczytaj planszę" does; a
// refused file is reported in a message box and the board stays as it was.
void OpenBoardFileAtStart(const std::string& path);

// The whole program: answer --help and --version on the terminal, else
// initialise, create the windows, load the board file named on the command
// line, run the event loop until the main window closes. An error during start-up is reported with
// the default report. Returns 0, or 1 when no display can be opened (said
// in one line on stderr, since no report can be shown then).
int RunApplication(int argc, char** argv);
