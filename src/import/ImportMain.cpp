// flarvik-import: a picture of a floor plan turned into a board file.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "files/BoardFile.h"
#include "import/ImportOptions.h"
#include "import/PlanPicture.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Where the one line of a failure goes, also while the standard error is
// quiet, and what it names.
int gStandardError = STDERR_FILENO;
std::string gPicture;

// Sends the standard error to /dev/null while it lives.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
            gStandardError = saved_;
        }
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            gStandardError = STDERR_FILENO;
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// Qt's warnings would add lines to the one that says why a picture is
// refused; a fatal error of Qt (no platform, no fonts) ends the program
// with one line of its own instead of an abort without a word.
void OnQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    QByteArray reason = message.toUtf8().simplified();
    if (reason.size() > 200)
        reason = reason.left(197) + "...";
    const std::string line = "flarvik-import: " + (gPicture.empty() ? "Qt: " : gPicture + ": cannot be read: ") +
                             reason.toStdString() + "\n";
    [[maybe_unused]] const ssize_t written = write(gStandardError, line.data(), line.size());
    _exit(ExitFailure);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "flarvik-import: %s\n", message.c_str());
    return ExitFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(OnQtMessage);
    // No window, but an SVG's text needs the fonts of a GUI application:
    // the offscreen platform gives them without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    flarvik::plan::ImportCommand cmd;
    if (const std::string problem = flarvik::plan::ParseImportCommand(args, cmd); !problem.empty()) {
        std::fprintf(stderr, "flarvik-import: %s\n%s", problem.c_str(), flarvik::plan::ImportUsage);
        return ExitUsage;
    }
    if (cmd.help) {
        std::fputs(flarvik::plan::ImportUsage, stdout);
        return 0;
    }
    if (cmd.version) {
        std::printf("flarvik-import %s\n", flarvik::ProgramVersion);
        return 0;
    }

    gPicture = cmd.picture;
    QImage picture;
    QString error;
    bool read = false;
    {
        // libpng writes its errors to the standard error itself.
        QuietStandardError quiet;
        read = flarvik::plan::ReadPlanPicture(QFile::decodeName(cmd.picture.c_str()), picture, error);
    }
    if (!read)
        return Fail(error.toStdString());
    flarvik::plan::ImportedPlan plan;
    std::string problem;
    if (!flarvik::plan::ImportPicture(picture, cmd.options, plan, problem))
        return Fail(cmd.picture + ": " + problem);

    auto cells = std::make_unique<flarvik::CellGrid>();
    auto next = std::make_unique<flarvik::CellGrid>();
    flarvik::Settings settings;
    flarvik::SetDefaultSettings(settings);
    flarvik::ApplyBoardText(plan.board, *cells, *next, settings);
    try {
        flarvik::SaveBoardFile(cmd.output, *cells, settings.SpanCols, settings.SpanRows);
    } catch (const flarvik::EFCreateError& e) {
        return Fail(e.Reason().empty() ? e.Message() : e.Message() + ": " + e.Reason());
    }
    std::printf("%s: %s\n", cmd.output.c_str(), flarvik::plan::Describe(plan).c_str());
    return 0;
}
