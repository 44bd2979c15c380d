// flarvik-import: a picture of a floor plan turned into a board file.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include "files/BoardFile.h"
#include "import/ImportOptions.h"
#include "import/PlanPicture.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Sends the standard error to /dev/null while it lives.
class QuietStandardError {
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "flarvik-import: %s\n", message.c_str());
    return ExitFailure;
}

}  // namespace

int main(int argc, char** argv)
{
    // The image readers' own warnings would add lines to the one that says
    // why a picture is refused.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // No window: Qt's image readers and the SVG renderer need no display.
    QCoreApplication app(argc, argv);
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
