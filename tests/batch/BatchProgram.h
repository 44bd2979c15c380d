#pragma once
// The built flarvik-batch program run as a user would run it, for tests:
// its exit status and what it wrote to stdout and stderr.

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include "files/TempDir.h"

extern char** environ;

namespace flarvik::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts the program (flarvik-batch unless another is named) with `args`,
// its stdin, stdout and stderr opened from the three paths; returns its
// process id, or -1 when it could not start.
inline pid_t SpawnProgram(const std::vector<std::string>& args, const char* stdinPath, const char* stdoutPath,
                          const char* stderrPath, const char* program = FLARVIK_BATCH_PATH)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

// Runs the program with `args`, stdin from `stdinPath` (empty by default),
// stdout and stderr captured; stdout goes to `otherStdout` instead when that
// is given (and is not read).
inline Outcome RunProgram(const testing::TempDir& dir, const std::vector<std::string>& args,
                          const char* otherStdout = nullptr, const char* stdinPath = "/dev/null",
                          const char* program = FLARVIK_BATCH_PATH)
{
    const std::string outPath = otherStdout != nullptr ? otherStdout : dir.File("stdout");
    const std::string errPath = dir.File("stderr");
    Outcome outcome;
    if (const pid_t pid = SpawnProgram(args, stdinPath, outPath.c_str(), errPath.c_str(), program); pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (otherStdout == nullptr) {
        outcome.out = testing::ReadBytes(outPath);
    }
    outcome.err = testing::ReadBytes(errPath);
    return outcome;
}

inline std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

inline std::string LastLine(const std::string& text)
{
    const std::string trimmed = text.substr(0, text.size() - 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

}  // namespace flarvik::test
