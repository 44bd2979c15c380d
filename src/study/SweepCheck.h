#pragma once
// A study.json's sweeps against its settings: every setting's value of a
// swept parameter is one of the sweep's, and every value of a sweep was run.

#include "study/StudyRecord.h"

namespace flarvik {

// Throws StudyFolderError ("study.json: ...").
void CheckSweepsMatchSettings(const StudyInfo& info);

}  // namespace flarvik
