#pragma once
// Runs a program as a child process the way a shell would, with what the
// tests of hostile surroundings need: limits, signal dispositions or another
// user set in the child before it starts, a changed environment, stdout to
// a given descriptor, and a time limit after which the child is killed so
// that a test fails instead of hanging.

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace flarvik::testing {

struct ChildSetup {
    std::vector<std::string> argv;        // argv[0] is the program's path
    std::string stdinPath = "/dev/null";
    int stdoutFd = -1;                    // -1: captured into ChildOutcome::out
    std::vector<std::string> unsetEnv;    // names removed from the environment
    std::vector<std::string> setEnv;      // NAME=value entries added
    std::function<void()> inChild;        // runs in the child just before exec
    std::chrono::milliseconds limit{60000};
};

struct ChildOutcome {
    bool exited = false;
    int status = -1;   // the exit status when exited
    int signal = 0;    // the signal that ended it otherwise
    bool killed = false;  // still running at the limit, killed then
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `scratch` is a folder for the captured output.
inline ChildOutcome RunChild(const ChildSetup& setup, const std::string& scratch)
{
    const std::string outPath = scratch + "/child-stdout";
    const std::string errPath = scratch + "/child-stderr";
    std::vector<std::string> args = setup.argv;
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool removed = false;
        for (const auto& name : setup.unsetEnv) {
            removed = removed || entry.rfind(name + "=", 0) == 0;
        }
        if (!removed) {
            envText.push_back(entry);
        }
    }
    envText.insert(envText.end(), setup.setEnv.begin(), setup.setEnv.end());
    std::vector<char*> env;
    for (auto& e : envText) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    const int in = ::open(setup.stdinPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = setup.stdoutFd >= 0 ? setup.stdoutFd
                                        : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ChildOutcome outcome;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (setup.inChild) {
            setup.inChild();
        }
        ::execve(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    ::close(in);
    if (setup.stdoutFd < 0) {
        ::close(out);
    }
    ::close(err);
    if (pid < 0) {
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + setup.limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.killed = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.exited = !outcome.killed && WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = !outcome.killed && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (setup.stdoutFd < 0) {
        outcome.out = ReadWholeFile(outPath);
    }
    outcome.err = ReadWholeFile(errPath);
    return outcome;
}

}  // namespace flarvik::testing
