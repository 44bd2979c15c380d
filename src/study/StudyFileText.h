#pragma once
// The bytes of a study folder's files and the JSON in them, read within
// bounds: a device (or a pipe) in a file's place is refused before it is read,
// a file larger than it may be before a byte of it is held, and JSON nested
// deeper than a study's own or holding a number beyond a double is refused
// as damaged, each with one line naming the file.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace flarvik {

// The largest study.json a reader takes: a study of the most settings a
// sweep may make writes about a fifth of it.
inline constexpr std::uint64_t MaxStudyJsonBytes = std::uint64_t{64} << 20;

// What a reader makes of a pipe in a file's place: the reader of a study
// refuses it, the merge reads it as it comes (a file arriving slowly).
enum class Pipes { Refused, Read };

// The bytes of the regular file `path`, shown as `shown` in messages; one of
// more than `limit` bytes is refused unread (a pipe once it gave more).
// Throws StudyFolderError.
std::string ReadRegularFile(const std::string& path, const std::string& shown, std::uint64_t limit = UINT64_MAX,
                            Pipes pipes = Pipes::Refused);

// Refuses, as ReadRegularFile would, the file `path` without reading it.
void CheckRegularFile(const std::string& path, const std::string& shown, std::uint64_t limit);

// `bytes` as JSON. Throws StudyFolderError starting with `shown`.
nlohmann::json ParseJsonText(std::string_view bytes, const std::string& shown);
nlohmann::ordered_json ParseOrderedJsonText(std::string_view bytes, const std::string& shown);

}  // namespace flarvik
