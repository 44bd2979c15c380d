#pragma once
// The report page of a study that compares several boards: the verdicts,
// the variants with their headline figures, the differences against the
// reference on the same seeds, the pictures of all variants together, the
// settings of every variant, and links to each board's own report (or the
// command that writes it).

#include <string>
#include <vector>

#include "report/Comparison.h"
#include "report/ReportPlan.h"

namespace flarvik::report {

struct ComparedBoard {
    std::string label;
    std::string source;  // the file the command named
    const Study* study = nullptr;
};

struct ComparisonInput {
    std::vector<ComparedBoard> boards;
    std::vector<Variant> variants;
    std::size_t reference = 0;  // index into variants
    std::vector<std::string> command;
    std::string program;
    // The variants whose pictures are drawn (indexes into variants).
    std::vector<std::size_t> drawn;
    // Whether each board's own report was written into its study's folder.
    bool ownReports = true;
};

// The section of verdicts, variants and differences, as both this page and
// the report of one board with several settings show it.
std::string ComparisonSection(const std::vector<Variant>& variants, std::size_t reference,
                              std::optional<double> stepTime);

std::string ComparisonReportPage(const ComparisonInput& input, const std::vector<Picture>& pictures,
                                 const std::string& version);

// The variant a --reference names: a variant's name, or a board's label for
// its first setting; none when nothing is called so.
std::optional<std::size_t> FindReference(const std::vector<Variant>& variants, const std::string& name);

}  // namespace flarvik::report
