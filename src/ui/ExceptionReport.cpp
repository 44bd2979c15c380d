/*
 * Turns a caught exception into a modal error box, with a caption derived from the executable's
 * name.
 */
#include "ui/ExceptionReport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/Exceptions.h"
#include "ui/AppMessageBox.h"

QString ApplicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}

QString ApplicationTitle()
{
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

QString ExceptionReportText(const QString& message)
{
    // "Failed" becomes "Failed.", while "Failed!" stays, since the code of "!" is 33 and that of
    // "." is 46.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void ShowException(const QString& message)
{
    AppMessageBox(ExceptionReportText(message), ApplicationTitle(), MB_OK | MB_ICONERROR);
}

// `error` must not be null. Rethrowing is what lets the catch clauses sort the held exception by
// its type.
void ReportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const flarvik::EAbort&) {
        // The silent abort ends a handler without a word.
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QString());
    }
}
