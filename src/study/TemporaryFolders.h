#pragma once
// The folders a study is writing, and the files a video is written into,
// that nobody may keep if the program ends before they are complete: removed
// by their owner, at exit (the window's ZAKOŃCZ calls exit while a study
// runs) and, in a program that asks for it, on SIGINT, SIGTERM and SIGHUP.

#include <functional>
#include <string>

namespace flarvik {

// How a registered entry goes: a folder with everything in it, a folder
// only while it is empty (a target made just to be locked), or one file (a
// link of that name is removed, never followed).
enum class TemporaryKind { Tree, EmptyFolder, File };

void KeepTemporaryFolder(const std::string& path, TemporaryKind kind);
void ForgetTemporaryFolder(const std::string& path);

// Runs `step` (a rename that puts a folder in place) so that no removal of
// the registered folders runs at the same time, then forgets `paths`.
void CommitTemporaryFolders(const std::function<void()>& step, std::initializer_list<std::string> paths);

// Removes every registered folder now.
void RemoveTemporaryFolders();

// Call first in main, before any thread starts: SIGINT, SIGTERM and SIGHUP
// (those not ignored) are then taken by a thread of their own, which removes
// the registered folders and ends the program by that signal.
void RemoveTemporaryFoldersOnSignals();

}  // namespace flarvik
