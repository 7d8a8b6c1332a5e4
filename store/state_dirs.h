#pragma once
// The program's folders outside the settings: the rollback journals under $XDG_STATE_HOME and
// the undo spill files under $XDG_CACHE_HOME, and the tag that names which running program a
// file there belongs to.

// std
#include <string>

// $XDG_STATE_HOME/byteloom/journal, by default ~/.local/state/byteloom/journal. Not created.
std::string JournalDirectory();
// $XDG_CACHE_HOME/byteloom, by default ~/.cache/byteloom. Not created.
std::string SpillDirectory();

// Creates the folder and its missing parents, private to the user; FALSE with errno set when
// it cannot be had.
bool MakeDirectories(const std::string& strPath);

// "BOOT-PID": this boot of the machine and this process, as file names carry it.
std::string OwnerTag();
// Whether the program a tag names is still running. A tag of this process counts as gone:
// nothing it left is in the middle of being written, since one thread does all the writing.
bool OwnerRunning(const std::string& strTag);
