// flarvik-report DIR: writes DIR/report.html and its pictures for a study folder.

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "report/Report.h"
#include "study/TemporaryFolders.h"

namespace {

constexpr const char* Usage =
    "Usage: flarvik-report DIR\n"
    "       flarvik-report --reference NAME DIR\n"
    "  Writes DIR/report.html, with its pictures in DIR/report/ (SVG and PNG),\n"
    "  for the study folder DIR that flarvik-batch --out wrote, or the search folder\n"
    "  of flarvik-search.\n"
    "      --reference NAME  the variant the others are compared with: a setting's number,\n"
    "                        or with several boards a board's label or a variant's name\n"
    "                        (default: the first)\n"
    "      --board-reports   with several boards: also each board's own report in its\n"
    "                        folder studies/LABEL/ (default: only for at most 16 boards)\n"
    "  -h, --help     usage\n"
    "      --version  version\n";
static_assert(flarvik::report::OwnReportLimit == 16, "the usage names the limit");

// Outside a desktop session (as root, over ssh, in a batch job) Qt notes at
// its start that XDG_RUNTIME_DIR is not set. The report keeps nothing there,
// so that note is dropped; every other message goes out as Qt writes it.
QtMessageHandler QtOwnHandler = nullptr;

void WithoutRuntimeDirNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (QtOwnHandler != nullptr) {
        QtOwnHandler(type, context, message);
    }
}

// A usage mistake: one line naming it and where the usage is, as flarvik-batch does.
int UsageMistake(const std::string& problem)
{
    std::fprintf(stderr, "flarvik-report: %s\nTry 'flarvik-report --help' for more information.\n", problem.c_str());
    // Status 2 marks a usage mistake, 1 a report that could not be written, and 0 success.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders;
    flarvik::report::ReportRequest request;
    std::string& reference = request.Reference;
    bool optionsEnded = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (!optionsEnded && (arg == "-h" || arg == "--help")) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (!optionsEnded && arg == "--version") {
            std::printf("flarvik-report %s\n", flarvik::report::ReportVersion());
            return 0;
        }
        if (!optionsEnded && (arg == "--reference" || arg.starts_with("--reference="))) {
            if (arg == "--reference" && k + 1 >= argc) {
                return UsageMistake("option --reference needs a value");
            }
            reference = arg == "--reference" ? argv[++k] : arg.substr(std::string("--reference=").size());
            if (reference.empty()) {
                return UsageMistake("option --reference needs a value");
            }
            continue;
        }
        if (!optionsEnded && arg == "--board-reports") {
            request.EveryBoardsReport = true;
            continue;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageMistake("unknown option '" + arg + "'");
        }
        folders.push_back(arg);
    }
    if (folders.size() != 1) {
        return UsageMistake(folders.empty() ? "no study folder given" : "give one study folder");
    }

    flarvik::RemoveTemporaryFoldersOnSignals();  // before Qt starts a thread

    // The report needs no screen: draw on Qt's offscreen platform unless one is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QtOwnHandler = qInstallMessageHandler(WithoutRuntimeDirNote);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    std::string error;
    if (!flarvik::report::WriteReport(folders[0], request, error)) {
        std::fprintf(stderr, "flarvik-report: %s: %s\n", folders[0].c_str(), error.c_str());
        return 1;
    }
    std::printf("%s/report.html\n", folders[0].c_str());
    return 0;
}
