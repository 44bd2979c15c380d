#include "study/TemporaryFolders.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace flarvik {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::pair<std::string, TemporaryKind>> folders;
};

// Never destroyed: a study's thread may still be writing while exit runs
// the destructors of statics.
Registry& Folders()
{
    static Registry* registry = [] {
        auto* made = new Registry;
        std::atexit(RemoveTemporaryFolders);
        return made;
    }();
    return *registry;
}

void Remove(const std::string& path, TemporaryKind kind)
{
    std::error_code ignored;
    if (kind == TemporaryKind::EmptyFolder) {
        ::rmdir(path.c_str());  // only while empty: a folder put in place stays
        return;
    }
    if (kind == TemporaryKind::File) {
        ::unlink(path.c_str());
        return;
    }
    // A study's threads may create a file in it while it goes; a second
    // pass catches that.
    for (int pass = 0; pass < 3 && std::filesystem::symlink_status(path, ignored).type() !=
                                       std::filesystem::file_type::not_found;
         ++pass) {
        std::filesystem::remove_all(path, ignored);
    }
}

void StartSignalThread(const sigset_t& taken)
{
    std::thread([taken] {
        int signal = 0;
        if (::sigwait(&taken, &signal) != 0) {
            return;
        }
        RemoveTemporaryFolders();
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(signal);  // the end by this signal, as without the thread
    }).detach();
}

}  // namespace

void KeepTemporaryFolder(const std::string& path, TemporaryKind kind)
{
    Registry& r = Folders();
    const std::lock_guard<std::mutex> locked(r.lock);
    r.folders.emplace_back(path, kind);
}

void ForgetTemporaryFolder(const std::string& path)
{
    Registry& r = Folders();
    const std::lock_guard<std::mutex> locked(r.lock);
    std::erase_if(r.folders, [&](const auto& entry) { return entry.first == path; });
}

void CommitTemporaryFolders(const std::function<void()>& step, std::initializer_list<std::string> paths)
{
    Registry& r = Folders();
    const std::lock_guard<std::mutex> locked(r.lock);
    step();
    for (const std::string& path : paths) {
        std::erase_if(r.folders, [&](const auto& entry) { return entry.first == path; });
    }
}

void RemoveTemporaryFolders()
{
    Registry& r = Folders();
    const std::lock_guard<std::mutex> locked(r.lock);
    // Newest first: a temporary folder before the empty target beside it.
    for (auto entry = r.folders.rbegin(); entry != r.folders.rend(); ++entry) {
        Remove(entry->first, entry->second);
    }
    r.folders.clear();
}

void RemoveTemporaryFoldersOnSignals()
{
    Folders();
    sigset_t taken;
    sigemptyset(&taken);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        // A signal ignored when the program started (a background job's
        // SIGINT) stays ignored.
        if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
            sigaddset(&taken, s);
        }
    }
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &taken, &before);
    try {
        StartSignalThread(taken);
    } catch (const std::system_error&) {
        // No thread to spare: the signals act as before, and a folder they
        // leave is removed by the next writer of its target.
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
}

}  // namespace flarvik
