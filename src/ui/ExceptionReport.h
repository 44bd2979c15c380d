#pragma once
// The default error report: what the program shows for an error that ends
// an event handler or the start-up. A modal box with the message (a full
// stop appended when its last character's code is above that of "."), the
// application title as caption, the error icon and one OK button.

#include <exception>
#include <utility>

#include <QString>

// "flarvik" for an executable called "flarvik", "Flarvik" for "FLARVIK.exe":
// the file name up to its first full stop, the first letter as it stands,
// every later letter lower case.
QString ApplicationTitle(const QString& executablePath);
QString ApplicationTitle();

// The message as the report shows it.
QString ExceptionReportText(const QString& message);

void ShowException(const QString& message);

// Reports whatever `error` holds: the program's own errors and other
// standard exceptions with their message, the silent abort not at all,
// anything else with an empty message.
void ReportException(std::exception_ptr error);

// Runs a handler the way the event loop does: an exception that leaves it
// ends the handler and is reported, and the program goes on. Qt must never
// see an exception leave an event handler, so every handler runs inside this.
template <class Handler>
void Guarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportException(std::current_exception());
    }
}
