#pragma once
// The command line of flarvik-import.

#include <string>
#include <vector>

#include "import/PlanImport.h"

namespace flarvik::plan {

struct ImportCommand {
    std::string picture;
    std::string output;
    ImportOptions options;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Returns an empty text on
// success, else one line saying what is wrong.
std::string ParseImportCommand(const std::vector<std::string>& args, ImportCommand& out);

extern const char* const ImportUsage;

}  // namespace flarvik::plan
