#pragma once
// A thread that is joined when it is destroyed: std::jthread where the
// standard library has it, else a std::thread that joins in its destructor
// (emscripten's libc++ of Debian 12 has no jthread). The workers of a study
// use no stop token, so the two serve alike.

#include <thread>
#include <utility>
#include <version>

namespace flarvik {

#if defined(__cpp_lib_jthread)
using JoiningThread = std::jthread;
#else
class JoiningThread {
public:
    JoiningThread() noexcept = default;
    template <typename Function, typename... Args>
    explicit JoiningThread(Function&& function, Args&&... args)
        : thread_(std::forward<Function>(function), std::forward<Args>(args)...)
    {
    }
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&& other) noexcept
    {
        if (this != &other) {
            Join();
            thread_ = std::move(other.thread_);
        }
        return *this;
    }
    ~JoiningThread() { Join(); }

    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }

    std::thread thread_;
};
#endif

}  // namespace flarvik
