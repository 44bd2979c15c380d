#include "BoardMutator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace flarvik::attack {

namespace {

// Sizes that cross the board limits and the reader's buffer sizes.
constexpr int LongLine = 5000;
constexpr int HugeBytes = 16 * 1024 * 1024;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
        out.append(text, start, at - start).append(to);
    return out.append(text, start);
}

}  // namespace

BoardMutator::BoardMutator(std::vector<std::string> originals, std::uint32_t seed)
    : originals_(std::move(originals)), random_(seed)
{
    if (originals_.empty())
        throw std::invalid_argument("no board to start from");
}

int BoardMutator::Below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }

// Mostly bytes the reader gives a meaning to.
char BoardMutator::SomeByte()
{
    static const std::string meaningful("01234\r\n\0", 8);
    return Below(3) == 0 ? static_cast<char>(Below(256)) : meaningful[Below(static_cast<int>(meaningful.size()))];
}

std::string BoardMutator::Next()
{
    std::string bytes = originals_[Below(static_cast<int>(originals_.size()))];
    for (int n = 1 + Below(4); n > 0; --n)
        Mutate(bytes);
    return bytes;
}

void BoardMutator::Mutate(std::string& bytes)
{
    const int size = static_cast<int>(bytes.size());
    const int at = Below(size + 1);
    switch (Below(15)) {
    case 0:  // flip one bit
        if (size > 0)
            bytes[Below(size)] ^= static_cast<char>(1 << Below(8));
        break;
    case 1:  // replace bytes
        for (int k = 1 + Below(8); k > 0 && size > 0; --k)
            bytes[Below(size)] = SomeByte();
        break;
    case 2:  // insert bytes
        for (int k = 1 + Below(16); k > 0; --k)
            bytes.insert(bytes.begin() + at, SomeByte());
        break;
    case 3:  // delete a stretch
        bytes.erase(at, 1 + Below(64));
        break;
    case 4:  // every break another kind
        bytes = ReplaceAll(bytes, "\r\n", std::vector<std::string>{"\n", "\r", "\n\r", "\r\r\n", "\r\n\r\n"}[Below(5)]);
        break;
    case 5:  // drop or double the last break
        if (Below(2) == 0)
            while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
                bytes.pop_back();
        else
            bytes += "\r\n";
        break;
    case 6:  // a stray CR or LF in the middle of a line
        bytes.insert(bytes.begin() + at, Below(2) == 0 ? '\r' : '\n');
        break;
    case 7:  // a very long line
        bytes.insert(at, std::string(90 + Below(LongLine), static_cast<char>('0' + Below(5))));
        break;
    case 8:  // widen the first line just past the limit, or to it
        bytes.insert(0, std::string(Below(2) == 0 ? 1 + Below(3) : 100, '1'));
        break;
    case 9:  // repeat a stretch of lines, often beyond 100 lines
    {
        const std::string piece = bytes.substr(at, 1 + Below(200));
        for (int k = Below(60); k > 0; --k)
            bytes.insert(at, piece);
        break;
    }
    case 10:  // truncate
        bytes.resize(at);
        break;
    case 11:  // a NUL byte ends the text early
        bytes.insert(bytes.begin() + at, '\0');
        break;
    case 12:  // cut one line short
    {
        const std::size_t end = bytes.find('\r', at);
        if (end != std::string::npos && end > 0)
            bytes.erase(end - 1 - Below(static_cast<int>(std::min<std::size_t>(end, 4))), 1);
        break;
    }
    case 13:  // splice in another original
    {
        const std::string& other = originals_[Below(static_cast<int>(originals_.size()))];
        bytes = bytes.substr(0, at) + other.substr(std::min<std::size_t>(other.size(), Below(static_cast<int>(other.size()) + 1)));
        break;
    }
    default:  // now and then a huge file: endless lines or one endless line
        if (Below(12) == 0) {
            const std::string line = Below(2) == 0 ? std::string("1010\r\n") : std::string(4096, '0');
            while (static_cast<int>(bytes.size()) < HugeBytes)
                bytes += line;
        }
        break;
    }
}

std::vector<std::string> ReadOriginals(const std::vector<std::string>& folders)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& folder : folders)
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file())
                paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> originals;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        originals.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return originals;
}

}  // namespace flarvik::attack
