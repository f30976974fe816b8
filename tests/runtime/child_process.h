// Runs a helper program of the tests and answers the message boxes it shows, recording what they said.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/win/windows_api.h"

namespace testing_support {

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
  HICON icon;  // null when the box shows none
};

struct ChildOutcome {
  bool started = false;
  DWORD process_id = 0;
  bool timed_out = false;
  DWORD exit_code = 0;
  std::vector<SeenMessageBox> boxes;
};

// The full path of `file_name` in the folder of the running test program.
std::wstring SiblingPath(const wchar_t* file_name);

// Starts `program` with `arguments`, answers every message box (dialog class "#32770") that the child
// shows, and waits for it to end. The n-th box gets the n-th button id of `answers` (IDYES, IDNO, ...),
// boxes beyond them get IDOK. A child still running after `timeout_ms` is terminated. `before_running`,
// when given, is called with the child's process id while the child is created but has not run yet.
ChildOutcome RunChildAnsweringBoxes(const std::wstring& program, const std::wstring& arguments,
                                    const std::vector<int>& answers = {}, DWORD timeout_ms = 30000,
                                    const std::function<void(DWORD process_id)>& before_running = nullptr);

// Runs `command_line` as Windows runs a stored command (the system takes the program from the line itself),
// answers the message boxes of the started process and of every process started from it, as above, and
// waits until all of them have ended. `exit_code` is the started process's. A tree still running after
// `timeout_ms` is terminated.
ChildOutcome RunCommandLineAnsweringBoxes(const std::wstring& command_line, const std::vector<int>& answers = {},
                                          DWORD timeout_ms = 30000);

}  // namespace testing_support
