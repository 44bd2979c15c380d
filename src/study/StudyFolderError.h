#pragma once
// The one error of the study folder, for the writer, the reader and the merge.

#include <stdexcept>

namespace flarvik {

// A study folder or one of its files that cannot be read, written or used;
// the message is one line and names the file.
class StudyFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace flarvik
