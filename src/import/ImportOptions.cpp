/*
 * Turns the argument list of the import tool into an ImportCommand, or into one line of text
 * saying what is wrong. A single pass reads options and the picture name in any order into a local
 * command, and the first bad argument ends it. Rules that involve several options wait until the
 * pass is over, since their order is free. The caller's command is written only on success.
 */
#include "import/ImportOptions.h"

#include <charconv>
#include <cmath>

namespace flarvik::plan {

// clang-format off
const char* const ImportUsage =
    "Usage: flarvik-import PLAN.png|jpg|svg [--width N | --cell-size M --scale PX_PER_M]\n"
    "                      [--threshold T] [--invert] [--exits auto|none] [--max-door W]\n"
    "                      -o BOARD.txt\n"
    "Turns a picture of a floor plan into a board file: dark pixels become walls.\n"
    "  --width N             columns of the board, 3..100 (default: as many as fit,\n"
    "                        at most one cell per pixel); the rows keep the aspect\n"
    "  --cell-size M         metres a cell stands for, with --scale\n"
    "  --scale PX_PER_M      pixels of the picture per metre, with --cell-size\n"
    "  --threshold T         a pixel darker than grey T (0..255) is dark (default 128)\n"
    "  --invert              light lines on a dark ground\n"
    "  --exits auto|none     doors in the outer wall become exits (default auto)\n"
    "  --max-door W          the widest opening of the outline that is a door: metres\n"
    "                        with --scale (default 3), else cells (default 6, or an\n"
    "                        eighth of the board's longer side); floor reached\n"
    "                        through a wider one is outside and walled\n"
    "  -o, --output FILE     the board file to write\n"
    "  -h, --help            this text\n"
    "      --version         the version\n";
// clang-format on

namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "12px" fails on the end check, and "+5" or an empty text fails outright. A number too large for
// an int fails too.
bool ToInt(const std::string& text, int& v)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also accepts "inf" and "nan", so the finite check keeps them out of the later size
// arithmetic.
bool ToNumber(const std::string& text, double& v)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

}  // namespace

std::string ParseImportCommand(const std::vector<std::string>& args, ImportCommand& out)
{
    ImportCommand cmd;
    bool sized = false;
    bool cellSized = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        std::string arg = args[k];
        std::string value;
        bool hasValue = false;
        // Only long options are split, at the first '=', so "--output=a=b" gives the value "a=b".
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        // Moving k on here keeps the main loop from reading the value again as an argument of its
        // own.
        const auto next = [&](std::string& v) {
            if (hasValue) {
                v = value;
                return true;
            }
            if (k + 1 >= args.size())
                return false;
            v = args[++k];
            return true;
        };
        std::string v;
        if (arg == "-h" || arg == "--help") {
            cmd.help = true;
        } else if (arg == "--version") {
            cmd.version = true;
        } else if (arg == "--invert") {
            cmd.options.invert = true;
        } else if (arg == "--width") {
            if (!next(v) || !ToInt(v, cmd.options.width) || cmd.options.width < MinCells ||
                cmd.options.width > MaxCells)
                return "--width needs a number of columns, 3 to 100";
            sized = true;
        } else if (arg == "--cell-size") {
            if (!next(v) || !ToNumber(v, cmd.options.cellSize) || cmd.options.cellSize <= 0)
                return "--cell-size needs a length in metres above 0";
            cellSized = true;
        } else if (arg == "--scale") {
            if (!next(v) || !ToNumber(v, cmd.options.pxPerMetre) || cmd.options.pxPerMetre <= 0)
                return "--scale needs a number of pixels per metre above 0";
            // Either option of the pair sets the flag; the check after the loop finds the missing
            // one by its default of 0.
            cellSized = true;
        } else if (arg == "--threshold") {
            if (!next(v) || !ToInt(v, cmd.options.threshold) || cmd.options.threshold < 0 ||
                cmd.options.threshold > 255)
                return "--threshold needs a grey level, 0 to 255";
        } else if (arg == "--exits") {
            if (!next(v) || (v != "auto" && v != "none"))
                return "--exits takes auto or none";
            cmd.options.autoExits = v == "auto";
        } else if (arg == "--max-door") {
            // The unit stays open here because --scale may still follow; MaxDoorCells converts
            // later, so 3 with cells of 0.5 m becomes 6 cells.
            if (!next(v) || !ToNumber(v, cmd.options.maxDoor) || cmd.options.maxDoor <= 0)
                return "--max-door needs a width above 0 (metres with --scale, else cells)";
        } else if (arg == "-o" || arg == "--output") {
            // The empty check catches "--output=", where a value is present but blank.
            if (!next(cmd.output) || cmd.output.empty())
                return "-o needs the name of the board file to write";
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            // Reached only after the known options; a lone "-" passes on as a picture name.
            return "unknown option " + arg;
        } else if (cmd.picture.empty()) {
            cmd.picture = arg;
        } else {
            return "one picture only: " + arg;
        }
    }
    // Help and version need neither picture nor output, but a bad argument beside them has already
    // failed in the loop.
    if (!cmd.help && !cmd.version) {
        // ChooseGrid looks at the cell size first, so without this check the width would be
        // silently ignored.
        if (sized && cellSized)
            return "--width and --cell-size/--scale exclude each other";
        if (cellSized && !(cmd.options.cellSize > 0 && cmd.options.pxPerMetre > 0))
            return "--cell-size and --scale go together";
        if (cmd.picture.empty())
            return "no picture given";
        if (cmd.output.empty())
            return "no board file given (-o BOARD.txt)";
    }
    out = cmd;
    return {};
}

}  // namespace flarvik::plan
