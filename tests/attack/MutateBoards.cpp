// Writes COUNT hostile board files, board-00000.txt on, into OUT, made from
// the files in the given folders with the given seed:
//   flarvik_mutate_boards SEED COUNT OUT FOLDER...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BoardMutator.h"

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SEED COUNT OUT FOLDER...\n", argv[0]);
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const int count = std::atoi(argv[2]);
    const std::string out = argv[3];
    flarvik::attack::BoardMutator mutator(flarvik::attack::ReadOriginals({argv + 4, argv + argc}), seed);
    for (int k = 0; k < count; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/board-%05d.txt", k);
        std::ofstream file(out + name, std::ios::binary);
        const std::string bytes = mutator.Next();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s%s\n", out.c_str(), name);
            return 1;
        }
    }
    return 0;
}
