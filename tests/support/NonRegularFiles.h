#pragma once
// Files that are not regular files, for the tests of loaders that must refuse
// them, or read them without waiting for ever: a named pipe, a bound socket,
// and a rescuer that frees a reader stuck on a pipe, so that such a test
// fails instead of hanging.

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace flarvik::testing {

inline bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// A Unix socket bound at `path`; the descriptor (to close), or -1.
inline int BindSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// After `delay`, if a reader is waiting on the pipe at `path`, opens it for
// writing, writes `bytes` and closes it. Rescued() tells whether a reader was
// found stuck there.
class PipeRescuer {
public:
    PipeRescuer(std::string path, std::chrono::milliseconds delay, std::string bytes)
        : thread_([this, path = std::move(path), delay, bytes = std::move(bytes)] {
              const auto deadline = std::chrono::steady_clock::now() + delay;
              while (!stop_ && std::chrono::steady_clock::now() < deadline) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (stop_) {
                  return;
              }
              const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) {  // fails at once when nobody reads
                  rescued_ = true;
                  [[maybe_unused]] const ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
                  ::close(fd);
              }
          })
    {
    }
    ~PipeRescuer() { Stop(); }
    PipeRescuer(const PipeRescuer&) = delete;
    PipeRescuer& operator=(const PipeRescuer&) = delete;

    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool Rescued() const { return rescued_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

}  // namespace flarvik::testing
