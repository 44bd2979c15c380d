#include "ui/Startup.h"

#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

#include "platform/Exceptions.h"
#include "ui/CommandLine.h"
#include "ui/DisplayCheck.h"
#include "ui/ExceptionReport.h"
#include "ui/QtTranslation.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"

void ApplyApplicationFont(QApplication& app)
{
    // The panel's fixed positions are laid out for the narrow design font;
    // a sans serif of the same widths keeps its captions clear of each
    // other, the desktop's own sans serif is the last resort.
    const QStringList families = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* name : {"MS Sans Serif", "Arial", "Liberation Sans"}) {
        if (families.contains(QLatin1String(name))) {
            font = QFont(QLatin1String(name));
            break;
        }
    }
    font.setPointSize(8);
    app.setFont(font);
}

void CreateApplicationForms()
{
    TForm1* main = new TForm1;  // sets Form1 as its creation begins
    // The dialogs edit the main window's settings.
    Form2 = new TForm2(*main);
    Form3 = new TForm3(*main, [main](int cols, int rows) { main->SetBoardSize(cols, rows); });
    Form4 = new TForm4(*main);
    Form5 = new TForm5(*main, [main] { main->StringGrid1->Refresh(); });
}

void DestroyApplicationForms()
{
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;  // clears Form1
}

void StartApplication(QApplication& app)
{
    InstallQtTranslation(app);
    ApplyApplicationFont(app);
    CreateApplicationForms();
    Form1->show();
}

void OpenBoardFileAtStart(const std::string& path)
{
    try {
        Form1->OpenBoardFile(path);
    } catch (const flarvik::Exception&) {
        ReportException(std::current_exception());  // as the menu's load reports it; the fresh board stays
    }
}

int RunApplication(int argc, char** argv)
{
    if (const auto early = EarlyAnswer(argc, argv); early != WindowCommandLine::Action::Window) {
        WindowCommandLine line;
        line.action = early;
        return AnswerOnTerminal(line);
    }
    if (const std::string problem = DisplayProblem(argc, argv); !problem.empty()) {
        std::fprintf(stderr, "flarvik: %s\n", problem.c_str());
        return 1;
    }
    WindowSystemStartGuard starting;
    QApplication app(argc, argv);
    starting.Started();
    std::vector<std::string> args;
    for (const QString& arg : QCoreApplication::arguments())
        args.push_back(QFile::encodeName(arg).toStdString());
    const WindowCommandLine line = ParseWindowArguments(args);
    if (line.action != WindowCommandLine::Action::Window)
        return AnswerOnTerminal(line);
    try {
        StartApplication(app);
        if (!line.boardFile.empty())
            OpenBoardFileAtStart(line.boardFile);
        app.exec();
    } catch (const flarvik::Exception&) {
        ReportException(std::current_exception());
    } catch (...) {
        // Anything else is reported as an error without a message.
        ShowException(QString());
    }
    DestroyApplicationForms();
    return 0;
}
