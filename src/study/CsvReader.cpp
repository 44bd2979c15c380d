/*
 * Splits comma-separated text into rows of string views and turns single fields into numbers,
 * throwing StudyFolderError at the first thing that doesn't fit. Both constructors read the header
 * first, and its width then sets the field count each row must have. Next must return true before
 * a field is read by number, since the number readers index the current row unchecked. Fields are
 * views, not copies, so the text they came from must still be there when they are used.
 */
#include "study/CsvReader.h"

#include <charconv>
#include <cmath>

#include "study/LineReader.h"
#include "study/StudyFolderError.h"
#include "platform/RealText.h"

namespace flarvik {

CsvReader::CsvReader(std::string file, std::string_view text) : file_(std::move(file)), rest_(text)
{
    if (!SplitNextLine(header_) || (header_.size() == 1 && header_[0].empty())) {
        FailFile("empty file, no header line");
    }
}

CsvReader::CsvReader(std::string file, LineReader& lines) : file_(std::move(file)), lines_(&lines)
{
    std::string_view line;
    if (!lines.Next(line)) {
        FailFile("empty file, no header line");
    }
    headerText_ = line;
    rest_ = headerText_;
    // With lines_ null, SplitNextLine takes its in-memory branch and splits headerText_, so the
    // header's views point into the kept copy and not into the LineReader's line.
    lines_ = nullptr;
    SplitNextLine(header_);
    lines_ = &lines;
    if (header_.size() == 1 && header_[0].empty()) {
        FailFile("empty file, no header line");
    }
}

void CsvReader::ExpectHeader(const std::vector<std::string>& expected) const
{
    std::string got;
    for (std::size_t k = 0; k < header_.size(); ++k) {
        got.append(k == 0 ? "" : ",").append(header_[k]);
    }
    std::string want;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        want.append(k == 0 ? "" : ",").append(expected[k]);
    }
    if (got != want) {
        throw StudyFolderError(file_ + " line 1: header is '" + got + "', expected '" + want + "'");
    }
}

bool CsvReader::SplitNextLine(std::vector<std::string_view>& into)
{
    std::string_view line;
    if (lines_ != nullptr) {
        if (!lines_->Next(line)) {
            return false;
        }
    } else {
        if (rest_.empty()) {
            return false;
        }
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        // A final line break leaves rest_ empty, so "a\nb\n" and "a\nb" both give two lines.
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    }
    ++line_;
    line_text_ = line;
    into.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // Empty fields are kept: "5,,7" gives three fields, "5," two and a blank line one.
        into.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

bool CsvReader::Next()
{
    if (!SplitNextLine(fields_)) {
        return false;
    }
    if (fields_.size() != header_.size()) {
        Fail(std::to_string(fields_.size()) + " fields, expected " + std::to_string(header_.size()));
    }
    ++rows_;
    return true;
}

std::int64_t CsvReader::Integer(std::size_t k) const
{
    const auto value = OptionalInteger(k);
    if (!value) {
        Fail(std::string(header_[k]) + " is empty");
    }
    return *value;
}

std::optional<std::int64_t> CsvReader::OptionalInteger(std::size_t k) const
{
    const std::string_view text = fields_[k];
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12x" yields 12 with end before the
    // x; comparing end refuses it. A value too big for 64 bits sets error.
    if (error != std::errc() || end != text.data() + text.size()) {
        Fail(std::string(header_[k]) + " '" + std::string(text) + "' is not a whole number");
    }
    return value;
}

double CsvReader::Real(std::size_t k) const
{
    const std::string_view text = fields_[k];
    double value = 0;
    const auto [end, error] = ParseReal(text, value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        Fail(std::string(header_[k]) + " '" + std::string(text) + "' is not a number");
    }
    return value;
}

void CsvReader::Fail(const std::string& what) const
{
    throw StudyFolderError(file_ + " line " + std::to_string(line_) + ": " + what);
}

void CsvReader::FailFile(const std::string& what) const
{
    throw StudyFolderError(file_ + ": " + what);
}

}  // namespace flarvik
