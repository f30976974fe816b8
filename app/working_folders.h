// The installer's working folders in the temporary folder (UI archive, download, backup): each made by this
// run and held while it runs; those that had to take a fresh name are removed when the run ends.
#pragma once

#include "runtime/w_string.h"

namespace vexo::app {

// Makes the folder `name` in the temporary folder as this run's own (sys::OwnedFolder: when the name is
// taken, by an earlier run's folder or a stranger's file, folder or link, a fresh name beside it) and
// holds it until ReleaseWorkingFolders. Returns its path, ending in a backslash; an empty text when the
// temporary folder is unknown or no folder could be made there (the Windows error is logged). UI thread.
CWString MakeWorkingFolder(const wchar_t* name);

// At the end of the run: removes the working folders that took a fresh name, with the files in them that
// nothing holds open any more, so that repeated runs leave no pile of folders; the others stay, as
// before. Lets go of all of them. UI thread.
void ReleaseWorkingFolders();

}  // namespace vexo::app
