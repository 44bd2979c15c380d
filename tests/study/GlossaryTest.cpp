// docs/glossary.md against the settings catalogue: every setting with a
// Polish label is listed there under its column, with the words the window,
// the report and the dialogs show for it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "study/SettingsCatalogue.h"

namespace flarvik {
namespace {

// Key -> Polish text of every "| key | Polish | ... |" row of the glossary.
std::map<std::string, std::string> GlossaryRows()
{
    std::ifstream in(FLARVIK_GLOSSARY);
    EXPECT_TRUE(in) << FLARVIK_GLOSSARY;
    std::map<std::string, std::string> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0) {
            continue;
        }
        std::istringstream cells(line.substr(2));
        std::string key;
        std::string polish;
        std::getline(cells, key, '|');
        std::getline(cells, polish, '|');
        const auto trim = [](std::string& text) {
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
        };
        trim(key);
        trim(polish);
        rows.emplace(key, polish);
    }
    return rows;
}

TEST(Glossary, NamesEverySettingAsTheCatalogueDoes)
{
    const std::map<std::string, std::string> glossary = GlossaryRows();
    int labelled = 0;
    for (const SettingRow& row : SettingRows()) {
        if (*row.Label == '\0' || *row.Column == '\0') {
            continue;
        }
        SCOPED_TRACE(row.Column);
        ++labelled;
        ASSERT_TRUE(glossary.count(row.Column));
        EXPECT_EQ(glossary.at(row.Column), SettingTitle(row));
    }
    EXPECT_GE(labelled, 17);  // the seven of the window, the model and its nine parameters
}

}  // namespace
}  // namespace flarvik
