// docs/glossary.md against the table of study settings: every setting a
// study can vary is listed there under its column, with the Polish words
// the window, the report and the dialogs show for it.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "study/MovementSetting.h"
#include "study/StudySettings.h"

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

TEST(Glossary, NamesEverySettingAsTheTableDoes)
{
    const std::map<std::string, std::string> glossary = GlossaryRows();
    for (const StudySettingRow& row : StudySettingRows()) {
        SCOPED_TRACE(row.Column);
        ASSERT_TRUE(glossary.count(row.Column));
        EXPECT_EQ(glossary.at(row.Column), SettingTitle(row));
    }
    for (const MovementParameter& parameter : MovementParameterRows) {
        const std::string column(parameter.Column);
        SCOPED_TRACE(column);
        ASSERT_TRUE(glossary.count(column));
        // The dialog's labels start with a capital letter; the glossary gives
        // the words as they stand inside a sentence.
        std::string words(parameter.Label);
        words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
        if (!parameter.Unit.empty()) {
            words.append(" [").append(parameter.Unit).append("]");
        }
        EXPECT_EQ(glossary.at(column), words);
    }
}

}  // namespace
}  // namespace flarvik
