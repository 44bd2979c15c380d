// flarvik-video: a video of a run of a board file, as START runs it, drawn
// as the window's board view shows it.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QGuiApplication>
#include <QtGlobal>

#include "engine/Simulation.h"
#include "platform/Exceptions.h"
#include "platform/Version.h"
#include "batch/BatchRun.h"
#include "batch/BoardInput.h"
#include "study/BatchOptions.h"
#include "study/TemporaryFolders.h"
#include "video/RunFrames.h"
#include "video/RunVideo.h"
#include "video/VideoFile.h"

namespace {

using namespace flarvik;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

const std::string& Usage()
{
    static const std::string usage =
        "Usage: flarvik-video BOARD [RUN OPTIONS] -o FILE.gif|FILE.mp4|FILE.webm [VIDEO OPTIONS]\n"
        "Writes a video of a run of the board file BOARD, as START in the window runs it,\n"
        "each frame the board as the window shows it and a caption with the generation\n"
        "and the four statistics. MP4 and WebM need the ffmpeg program.\n"
        "\n"
        "Run options, as in flarvik-batch:\n" +
        RunOptionsHelp() +
        "\n"
        "Video options:\n"
        "  -o, --output FILE     the video file; its extension chooses the format\n"
        "  --frame-every K       a frame every K generations (1)\n"
        "  --cell-px N           pixels per cell without its grid line (8, as the window)\n"
        "  --from G1, --to G2    the generations shown (0 is the start; all by default)\n"
        "  --fps F               frames per second (10)\n"
        "  -h, --help            this text\n"
        "  --version             the program's version\n";
    return usage;
}

// What ParseVideoArguments makes of the command line. RunArguments keeps, in order, whatever is
// not a video option, for ParseBatchArguments; its views point into argv and are not copies.
struct VideoArguments {
    video::VideoRequest Request;
    std::vector<std::string_view> RunArguments;
    bool Help = false;
    bool Version = false;
};

// Accepts text only if strtoll reads it to the end as a decimal number: '12x' stops at the x and
// is refused, as are an empty text and a number outside lowest to highest.
std::int32_t Number(std::string_view option, std::string_view text, std::int32_t lowest, std::int32_t highest)
{
    const std::string value(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success.
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno != 0 || n < lowest || n > highest)
        throw UsageError(std::string(option) + " needs a whole number from " + std::to_string(lowest) + " to " +
                         std::to_string(highest) + ", not '" + value + "'");
    return static_cast<std::int32_t>(n);
}

// Picks out the video options and passes the rest on unchanged: '-g 50 -o run.gif' sets Path to
// run.gif and leaves -g and 50 in RunArguments. A video option given twice keeps its last value.
VideoArguments ParseVideoArguments(const std::vector<std::string_view>& args)
{
    VideoArguments parsed;
    bool from = false;
    bool to = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string_view arg = args[k];
        std::string_view value;
        bool hasValue = false;
        // Splits at the first '=': '--fps=25' becomes '--fps' and '25', and '--output=a=b.gif'
        // keeps 'a=b.gif' as its value.
        if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        // Gives the part after '=' if there was one, else the next argument, moving k past it so
        // the loop does not read it as an option.
        const auto take = [&]() -> std::string_view {
            if (hasValue)
                return value;
            if (k + 1 >= args.size())
                throw UsageError(std::string(arg) + " needs a value");
            return args[++k];
        };
        if (arg == "-o" || arg == "--output")
            parsed.Request.Path = std::string(take());
        else if (arg == "--frame-every")
            parsed.Request.FrameEvery = Number(arg, take(), 1, 1000000);
        else if (arg == "--cell-px")
            parsed.Request.CellPx = Number(arg, take(), 1, 64);
        else if (arg == "--from") {
            parsed.Request.From = Number(arg, take(), 0, INT32_MAX);
            from = true;
        } else if (arg == "--to") {
            parsed.Request.To = Number(arg, take(), 0, INT32_MAX);
            to = true;
        } else if (arg == "--fps")
            parsed.Request.FramesPerSecond = Number(arg, take(), 1, 100);
        else if (arg == "-h" || arg == "--help")
            parsed.Help = true;
        else if (arg == "--version")
            parsed.Version = true;
        else
            parsed.RunArguments.push_back(args[k]);
    }
    // Help and version need no video file, so they return before the checks that ask for one.
    if (parsed.Help || parsed.Version)
        return parsed;
    if (parsed.Request.Path.empty())
        throw UsageError("the video file is missing (-o FILE.gif, .mp4 or .webm)");
    // Compared only when both were given: To starts at -1, so --from 5 alone would fail as 5 > -1.
    if (from && to && parsed.Request.From > parsed.Request.To)
        throw UsageError("--from must not be after --to");
    return parsed;
}

// Goes from cheap checks to costly work: arguments, range, board, then the video. Returns 0 for a
// written video, help or version, 1 when the board cannot be loaded or the video fails, and 2 for
// wrong arguments.
int Run(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    VideoArguments parsed;
    BatchOptions options;
    try {
        parsed = ParseVideoArguments(args);
        if (parsed.Help) {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (parsed.Version) {
            std::printf("flarvik-video %s\n", ProgramVersion);
            return 0;
        }
        options = ParseBatchArguments(parsed.RunArguments, 1);
        // ParseBatchArguments accepts more than a single video can use, such as several runs,
        // sweeps or an output folder; these are refused rather than ignored.
        if (options.Action != BatchOptions::Command::Run || options.Runs != 1 || options.OutDir ||
            !options.Sweeps.empty() || options.Shard || options.SaveFile || options.TrajectoriesFile)
            throw UsageError("only the run options of flarvik-batch apply: -g, -s, --exit-seek, --burns, --group, --fire, "
                             "--model and its parameters");
        // Called for its exception alone: a wrong extension is reported as a usage error before
        // the board is read.
        video::KindOfPath(parsed.Request.Path);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "flarvik-video: %s\nTry 'flarvik-video --help' for more information.\n", e.what());
        return ExitUsage;
    } catch (const video::VideoError& e) {
        std::fprintf(stderr, "flarvik-video: %s\nTry 'flarvik-video --help' for more information.\n", e.what());
        return ExitUsage;
    }
    // WriteRunVideo would clamp such a From to the last generation and write a single frame, so it
    // is refused here, once Generations is known.
    if (parsed.Request.From > options.Generations) {
        std::fprintf(stderr, "flarvik-video: --from %d is after the run's last generation %d\n", parsed.Request.From,
                     options.Generations);
        return ExitUsage;
    }

    auto board = std::make_unique<StudyBoard>();
    board->Settings = BatchSettings(options);
    try {
        const BoardInput input = LoadBoardInput(options.Board, stdin, board->Cells, board->NextCells, board->Settings);
        if (input.ForeignFirstLine)
            std::fprintf(stderr, "flarvik-video: %s\n", ForeignFirstLineWarning(input).c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "flarvik-video: %s\n", e.Message().c_str());
        return ExitFailure;
    }
    std::uint32_t seed = 0;
    if (options.Seed) {
        seed = *options.Seed;
    } else {
        // A seed taken from the clock is printed, so that the same run can be made again.
        seed = static_cast<std::uint32_t>(std::time(nullptr));
        std::fprintf(stderr, "seed %u\n", seed);
    }

    // Fonts and painting without a display; Qt's own notes about the
    // desktop it runs without are not the user's business.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The handler and the platform choice come before QGuiApplication, which picks its platform,
    // and may write notes, while it is constructed. Debug, info and warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "flarvik-video: %s\n", message.toLocal8Bit().constData());
    });
    // Qt is shown the program name alone, so it takes no options of its own from the command line.
    // It keeps a reference to qtArgc, which must outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    try {
        // start refers to the board and the options instead of copying them, so both must live
        // until the video is written. The statistics are left at their defaults; WriteRunVideo
        // counts the people itself.
        const video::RunStart start{board->Settings, options.Movement, board->Cells, board->NextCells, seed,
                                    options.Generations, {}};
        video::WriteRunVideo(parsed.Request, start, video::DefaultBoardColours());
    } catch (const video::VideoError& e) {
        std::fprintf(stderr, "flarvik-video: %s\n", e.what());
        return ExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before Qt starts a thread: a signal removes the video's file and then
    // ends the program.
    flarvik::RemoveTemporaryFoldersOnSignals();
    return Run(argc, argv);
}
