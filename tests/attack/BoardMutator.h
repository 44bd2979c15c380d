#pragma once
// Hostile board files made from good ones: flipped and replaced bytes,
// insertions and deletions, games with CR and LF, very long lines, many
// lines, truncation and now and then a file of megabytes. The same seed
// gives the same files, so a fault found can be made again.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace flarvik::attack {

class BoardMutator {
public:
    // `originals` are the contents of the files to start from; at least one.
    BoardMutator(std::vector<std::string> originals, std::uint32_t seed);

    // The next hostile file: one original with one to four mutations.
    std::string Next();

private:
    int Below(int n);  // 0 .. n-1
    char SomeByte();
    void Mutate(std::string& bytes);

    std::vector<std::string> originals_;
    std::mt19937 random_;
};

// The contents of every regular file in the given folders, sorted by name.
std::vector<std::string> ReadOriginals(const std::vector<std::string>& folders);

}  // namespace flarvik::attack
