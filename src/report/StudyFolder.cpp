/*
 * Loads a study folder into one Study and refuses it at the first disagreement. The description in
 * study.json is parsed first, because the board and the three tables are then checked against the
 * sizes, counts and settings it gives. Each file is read whole into memory and handed to its
 * parser, and the Study is returned only after the last one has passed.
 */
#include "report/StudyFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/Exceptions.h"
#include "report/StudyJson.h"
#include "report/StudyTables.h"
#include "study/StudyFiles.h"

namespace flarvik::report {

namespace {

std::string ReadWhole(const std::filesystem::path& path, const std::string& name)
{
    // Binary mode keeps line ends as they are on disk; the board's checksum is taken over these
    // very bytes.
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open yields an empty string, just as an empty file does, so the stream
    // itself has to be asked.
    if (!in.is_open() || in.bad()) {
        throw StudyFolderError(name + ": cannot be read");
    }
    return bytes;
}

}  // namespace

Study ReadStudyFolder(const std::string& dir)
{
    const std::filesystem::path folder(dir);
    std::error_code error;
    // The overload with an error code answers false instead of throwing, so an inaccessible path
    // also ends in a StudyFolderError.
    if (!std::filesystem::is_directory(folder, error)) {
        throw StudyFolderError(dir + ": not a folder");
    }
    // Every file is looked for first, so a missing one is named whatever else is wrong.
    for (const char* name : StudyFiles) {
        if (!std::filesystem::is_regular_file(folder / name, error)) {
            // study.json is written last: without it the study did not finish.
            const bool last = std::string_view(name) == "study.json";
            throw StudyFolderError(std::string(name) + ": missing from the study folder" +
                                   (last ? " (a study that did not finish has none)" : ""));
        }
    }

    Study study;
    study.info = ParseStudyJson(ReadWhole(folder / "study.json", "study.json"));

    const std::string boardBytes = ReadWhole(folder / "board.txt", "board.txt");
    // A parser's own exception is turned into StudyFolderError, so that callers have one type to
    // catch for a bad board.
    try {
        ParseBoardText(boardBytes, "board.txt", study.board);
    } catch (const Exception& e) {
        throw StudyFolderError("board.txt: not a board file (" + e.Message() + ")");
    }
    // Compared before the checksum, since differing sizes tell the user more than two differing
    // sums.
    if (study.board.cols != study.info.cols || study.board.rows != study.info.rows) {
        throw StudyFolderError("board.txt: " + std::to_string(study.board.cols) + " x " +
                               std::to_string(study.board.rows) + " cells, study.json says " +
                               std::to_string(study.info.cols) + " x " + std::to_string(study.info.rows));
    }
    if (const std::string sum = BoardChecksum(boardBytes); sum != study.info.checksum) {
        throw StudyFolderError("board.txt: checksum " + sum + " differs from " + study.info.checksum +
                               " in study.json");
    }

    // The table readers fill vectors of `study` and rely on study.info being complete by now.
    ReadRunsTable(ReadWhole(folder / "runs.csv", "runs.csv"), study);
    ReadGenerationsTable(ReadWhole(folder / "generations.csv", "generations.csv"), study);
    ReadMapsTable(ReadWhole(folder / "maps.csv", "maps.csv"), study);
    return study;
}

}  // namespace flarvik::report
