#pragma once
// The exception types the program raises and reports. Every message is UTF-8.

#include <stdexcept>
#include <string>
#include <utility>

namespace flarvik {

// Base of every error the program reports to the user; its message is shown
// as it stands by the default error report.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised by StrToInt: "'<text>' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or written: "Cannot create file <name>".
// The reason (say "no such folder") is kept apart for the programs that show
// it; the message never includes it.
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& message, std::string reason = {})
        : Exception(message), reason_(std::move(reason))
    {
    }
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// A file could not be opened or read: "Cannot open file <name>". The
// system's error code (0 when there is none, say for a folder given as a
// board) and the name as given are kept for the programs that tell them apart.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& message, int errorCode = 0, std::string fileName = {})
        : Exception(message), errorCode_(errorCode), fileName_(std::move(fileName))
    {
    }
    int ErrorCode() const { return errorCode_; }
    const std::string& FileName() const { return fileName_; }

private:
    int errorCode_;
    std::string fileName_;
};

// A board file was read but is not a board the program can hold.
class EBoardFormatError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: ends a handler without any report.
class EAbort : public Exception {
public:
    EAbort() : Exception("") {}
};

std::string NotValidIntegerMessage(const std::string& text);
std::string CannotCreateFileMessage(const std::string& fileName);
std::string CannotOpenFileMessage(const std::string& fileName);

}  // namespace flarvik
