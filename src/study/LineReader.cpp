/*
 * Hands out lines as views into one buffer. Next searches for an LF from start_ on; finding none,
 * it has Fill drop the consumed front and append a block, then searches again. Fill shifts and may
 * reallocate the buffer, which ends the life of earlier views.
 */
#include "study/LineReader.h"

#include "study/OutputFile.h"

namespace flarvik {

namespace {
constexpr std::size_t BlockSize = 1 << 20;
}

LineReader::LineReader(const std::string& path) : path_(path)
{
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        throw StudyFolderError("cannot open " + path);
    }
}

LineReader::~LineReader()
{
    std::fclose(file_);
}

bool LineReader::Fill()
{
    if (ended_) {
        return false;
    }
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + BlockSize);
    const std::size_t got = std::fread(buffer_.data() + old, 1, BlockSize, file_);
    buffer_.resize(old + got);
    // A short read means an error or the end; a file of exactly one block takes a second read, of
    // 0 bytes, to set ended_.
    if (got < BlockSize) {
        if (std::ferror(file_)) {
            throw StudyFolderError("cannot read " + path_);
        }
        ended_ = true;
    }
    return got > 0;
}

bool LineReader::Next(std::string_view& line)
{
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line = std::string_view(buffer_).substr(start_, end - start_);
            start_ = end + 1;
            ++lineNumber_;
            return true;
        }
        if (!Fill()) {
            // After "a\n" start_ equals the size and no empty line follows; after "a\nb" the "b"
            // is still handed out.
            if (start_ < buffer_.size()) {
                line = std::string_view(buffer_).substr(start_);
                start_ = buffer_.size();
                ++lineNumber_;
                return true;
            }
            return false;
        }
    }
}

}  // namespace flarvik
