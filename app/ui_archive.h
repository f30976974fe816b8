// The UI archive (resource 500) staged where the UI library reads it: a file written anew by this run in
// its own UI folder and held unchanged while the library reads it, so that no planted archive is parsed.
#pragma once

#include "runtime/w_string.h"
#include "runtime/win/scoped_handles.h"

namespace vexo::app {

// Writes the program's resource 500 as `folder` + "resource.zip" (never over an existing file) and holds
// it in `held` against writing, renaming and deleting, after checking that it holds exactly the embedded
// bytes (sys::WriteHeldFile). Returns the archive's path; an empty text when the resource is missing or
// the file cannot be written and held (logged with the Windows error), with nothing held. The caller owns
// `held` and keeps it while the library may read the archive.
CWString StageUiArchive(const CWString& folder, win::ScopedHandle& held);

// What the user reads when the UI archive cannot be staged: the installer cannot show its window.
const wchar_t* UiArchiveFailureText();

}  // namespace vexo::app
