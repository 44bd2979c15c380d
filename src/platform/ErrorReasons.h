#pragma once
// Short, plain reasons for the system's error codes, as a user reads them
// after "Cannot create file <name>: ".

#include <string>

namespace flarvik {

// "no such folder" for ENOENT, "permission denied", "no space left on the
// device", "name too long" and a few more; the C library's text otherwise.
std::string FileErrorReason(int errorCode);

}  // namespace flarvik
