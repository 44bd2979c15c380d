#pragma once
// Names for temporary files and folders that nobody else picks.

#include <string>

namespace flarvik {

// 64 random bits as 16 lowercase hex digits; without a random source still
// different for every call of every process.
std::string RandomHexSuffix();

// Whether `text` is such a suffix.
bool IsRandomHexSuffix(const std::string& text);

}  // namespace flarvik
