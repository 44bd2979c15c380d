/*
 * Holds a study's recorded settings against its sweeps in both directions: a setting with a value
 * outside the sweep is refused first, then a swept value that no setting used.
 */
#include "study/SweepCheck.h"

#include <algorithm>
#include <string>

#include "study/StudyFiles.h"
#include "study/StudyFolderError.h"
#include "study/SettingsCatalogue.h"

namespace flarvik {

void CheckSweepsMatchSettings(const StudyInfo& info)
{
    for (const SweepAxis& axis : info.Sweeps) {
        // A model's parameters are not listed by setting: the sweeps give them.
        if (axis.Row->Read == nullptr) {
            continue;
        }
        const SettingRow& row = *axis.Row;
        // One mark per swept value: for a sweep of 1,5,9 whose settings hold only 1 and 9 the
        // marks end as 1,0,1, and the last loop reports 5.
        std::vector<char> ran(axis.Values.size(), 0);
        for (std::size_t k = 0; k < info.Settings.size(); ++k) {
            const double value = row.Get(info.Settings[k]);
            // The doubles are compared with ==, so a value that differs only in its last bit
            // counts as not swept.
            const auto at = std::find(axis.Values.begin(), axis.Values.end(), value);
            if (at == axis.Values.end()) {
                throw StudyFolderError(std::string(StudyFile) + ": setting " + std::to_string(k + 1) + " has " +
                                       row.Column + " " + SettingValueText(row, value) + ", not a value of its sweep");
            }
            ran[static_cast<std::size_t>(at - axis.Values.begin())] = 1;
        }
        for (std::size_t v = 0; v < ran.size(); ++v) {
            if (ran[v] == 0) {
                throw StudyFolderError(std::string(StudyFile) + ": the sweep of " + row.Sweep + " holds " +
                                       axis.ValueText(v) + ", which no setting has");
            }
        }
    }
}

}  // namespace flarvik
