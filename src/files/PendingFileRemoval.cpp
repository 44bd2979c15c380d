#include "files/PendingFileRemoval.h"

#include <array>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace flarvik {

namespace {

constexpr std::array<int, 3> Signals{SIGINT, SIGTERM, SIGHUP};

// Everything the handler reads lives here, written only while `armed` is 0.
std::mutex oneAtATime;
char pendingName[PATH_MAX + 1];
volatile std::sig_atomic_t armed = 0;
std::array<struct sigaction, Signals.size()> former{};
std::array<bool, Signals.size()> replaced{};

// Only async-signal-safe calls: unlink, sigaction, raise.
void RemoveAndPassOn(int signal)
{
    if (armed != 0) {
        ::unlink(pendingName);
        armed = 0;
    }
    for (std::size_t k = 0; k < Signals.size(); ++k) {
        if (Signals[k] == signal) {
            ::sigaction(signal, &former[k], nullptr);
        }
    }
    // Blocked until this handler returns; then the former handling runs,
    // by default the end of the program by this signal.
    ::raise(signal);
}

}  // namespace

PendingFileRemoval::PendingFileRemoval(const std::string& name)
{
    oneAtATime.lock();
    replaced.fill(false);
    if (name.size() > PATH_MAX) {
        return;  // no such name can be created either
    }
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    armed = 1;
    struct sigaction removal {};
    removal.sa_handler = RemoveAndPassOn;
    sigemptyset(&removal.sa_mask);
    for (const int s : Signals) {
        sigaddset(&removal.sa_mask, s);  // one removal at a time
    }
    for (std::size_t k = 0; k < Signals.size(); ++k) {
        if (::sigaction(Signals[k], nullptr, &former[k]) != 0 || former[k].sa_handler == SIG_IGN) {
            continue;  // an ignored signal cannot end the save
        }
        replaced[k] = ::sigaction(Signals[k], &removal, nullptr) == 0;
    }
}

PendingFileRemoval::~PendingFileRemoval()
{
    armed = 0;
    for (std::size_t k = 0; k < Signals.size(); ++k) {
        if (replaced[k]) {
            ::sigaction(Signals[k], &former[k], nullptr);
        }
    }
    oneAtATime.unlock();
}

}  // namespace flarvik
