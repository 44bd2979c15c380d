#pragma once
// The CSV rows of flarvik-batch on standard output, every write checked: the
// first write that fails (a full disk, a pipe closed with SIGPIPE ignored)
// throws OutputFailure at once, so that no run goes on computing rows nobody
// can receive. With SIGPIPE at its default a closed pipe ends the program
// by that signal, as it ends other Unix tools.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace flarvik {

class OutputFailure : public std::runtime_error {
public:
    OutputFailure() : std::runtime_error("cannot write the output") {}
};

class CheckedOutput {
public:
    explicit CheckedOutput(int fd) : fd_(fd) {}
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    void Text(std::string_view text);
    // The values as one CSV row: decimal, separated by commas, then LF.
    void Row(std::initializer_list<std::int64_t> values);
    // Writes what is buffered. The owner calls it at the end; nothing is
    // written on destruction.
    void Flush();

private:
    int fd_;
    std::array<char, 1 << 16> buffer_{};
    std::size_t used_ = 0;
};

}  // namespace flarvik
