#include "study/OutputFile.h"

namespace flarvik {

OutputFile::~OutputFile()
{
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void OutputFile::Open(const std::string& path)
{
    path_ = path;
    buffer_.clear();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        throw StudyFolderError("cannot create " + path);
    }
}

void OutputFile::Write(const std::string& text)
{
    buffer_ += text;
    FlushIfLarge();
}

void OutputFile::Flush()
{
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        throw StudyFolderError("cannot write " + path_);
    }
    buffer_.clear();
}

void OutputFile::Close()
{
    if (file_ == nullptr) {
        return;
    }
    Flush();
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        throw StudyFolderError("cannot write " + path_);
    }
}

}  // namespace flarvik
