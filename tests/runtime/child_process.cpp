/*
 * Starts a test helper process, then polls every 50 ms for visible dialog-class windows owned by
 * it and, for a command line, by every process descended from it. Each new box has its caption,
 * text and icon recorded and is answered by posting a button click. RunAnsweringBoxes holds this
 * loop; the two public functions differ in how the program is named and whether descendants are
 * tracked. Watched processes live in a map from id to an open handle, which snapshot passes grow
 * and which the end checks read.
 */
#include "tests/runtime/child_process.h"

#include <tlhelp32.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "runtime/win/scoped_handles.h"
#include "tests/support/time_scale.h"

namespace testing_support {

namespace {

// Reads at most 1023 characters into a zeroed buffer, so a failed read gives an empty string.
std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

// Names longer than 63 characters are cut, which is enough for the "#32770" and "Static"
// comparisons made here.
std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// Passed to CollectBoxes through the LPARAM: the watched processes by id, and the boxes found on
// this pass.
struct BoxSearch {
  const std::map<DWORD, vexo::win::ScopedHandle>* processes;
  std::vector<HWND> found;
};

// Keeps a top-level window only when its owning process is watched, its class is the dialog class
// and it is visible; returning TRUE lets enumeration reach every top-level window.
BOOL CALLBACK CollectBoxes(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<BoxSearch*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (search->processes->count(owner) != 0 && ClassName(window) == L"#32770" && ::IsWindowVisible(window)) {
    search->found.push_back(window);
  }
  return TRUE;
}

// Joins the two 32-bit halves into one 100-ns count so that times compare as integers; high 1, low
// 5 gives 4294967301.
std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Adds to `processes` every process whose parent is one of them and that was created at or after `since`
// (wine reuses the ids of ended processes), until no more are found.
void AddDescendants(std::map<DWORD, vexo::win::ScopedHandle>& processes, const FILETIME& since) {
  // A child can appear in the snapshot before its parent is added in the same pass; another pass
  // then catches it, so passes repeat until one adds nothing.
  for (bool added = true; added;) {
    added = false;
    vexo::win::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // Without a snapshot, the processes found so far stay as they are.
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
      // Skips processes already watched and those whose parent is not watched.
      if (processes.count(entry.th32ProcessID) != 0 || processes.count(entry.th32ParentProcessID) == 0) continue;
      vexo::win::ScopedHandle child(
          ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
      FILETIME created{}, exited{}, kernel{}, user{};
      // A process that cannot be opened or timed is skipped; one created before `since` only
      // shares a reused id with a watched parent.
      if (!child || !::GetProcessTimes(child.get(), &created, &exited, &kernel, &user) ||
          Ticks(created) < Ticks(since)) {
        continue;
      }
      // The handle stays open in the map until the map is destroyed.
      processes.emplace(entry.th32ProcessID, std::move(child));
      added = true;
    }
  }
}

bool AllEnded(const std::map<DWORD, vexo::win::ScopedHandle>& processes) {
  for (const auto& [id, process] : processes) {
    // A zero timeout only tests the state, so one running process makes the whole check false.
    if (::WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) return false;
  }
  return true;
}

struct BoxContent {
  std::wstring text;
  HICON icon = nullptr;
};

// A message box holds its text in a static control with text, its icon in a static control with SS_ICON.
BOOL CALLBACK ReadBoxChild(HWND child, LPARAM context) {
  auto* content = reinterpret_cast<BoxContent*>(context);
  if (ClassName(child) != L"Static") return TRUE;
  if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    content->icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
    return TRUE;
  }
  std::wstring text = WindowText(child);
  // Static controls with empty text do not overwrite; the last non-empty one wins.
  if (!text.empty()) content->text = text;
  return TRUE;
}

// Starts the process (`program` may be null: then the system takes the program from the command line),
// answers the boxes of it and, with `whole_tree`, of every process it starts, and waits for all of those.
ChildOutcome RunAnsweringBoxes(const wchar_t* program, std::wstring command_line, const std::vector<int>& answers,
                               DWORD timeout_ms, bool whole_tree,
                               const std::function<void(DWORD process_id)>& before_running) {
  // Defaults mean a failed start returns started false and exit_code 0.
  ChildOutcome outcome;
  // Taken before creation, so the child and all its descendants are created at or after it.
  FILETIME started{};
  ::GetSystemTimeAsFileTime(&started);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // With a callback the child is created suspended, so before_running sees it before it runs any
  // of its code.
  if (!::CreateProcessW(program, command_line.data(), nullptr, nullptr, FALSE,
                        before_running ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &info)) {
    return outcome;
  }
  outcome.started = true;
  outcome.process_id = info.dwProcessId;
  vexo::win::ScopedHandle thread(info.hThread);
  if (before_running) {
    before_running(info.dwProcessId);
    ::ResumeThread(thread.get());
  }
  std::map<DWORD, vexo::win::ScopedHandle> processes;
  // The map owns the handle; `process` is a plain copy that stays valid because the root entry is
  // never removed.
  HANDLE process = processes.emplace(info.dwProcessId, vexo::win::ScopedHandle(info.hProcess)).first->second.get();

  // A box still visible on later polls is answered only once.
  std::set<HWND> answered;
  DWORD waited = 0;
  for (;;) {
    if (whole_tree) AddDescendants(processes, started);
    BoxSearch search{&processes, {}};
    ::EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.found) {
      if (!answered.insert(box).second) continue;
      BoxContent content;
      ::EnumChildWindows(box, ReadBoxChild, reinterpret_cast<LPARAM>(&content));
      // The n-th recorded box takes answers[n]; with answers {IDYES}, the first box gets IDYES and
      // the second IDOK.
      const int answer = outcome.boxes.size() < answers.size() ? answers[outcome.boxes.size()] : IDOK;
      outcome.boxes.push_back({WindowText(box), content.text, content.icon});
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    }
    if (whole_tree ? AllEnded(processes) : ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) break;
    ::Sleep(50);
    // Only sleeps are counted, so time spent enumerating adds to the real wait.
    waited += 50;
    // With 30000 ms and a factor of 3 the bound is 90000 ms, about 1800 polls.
    if (waited >= vexo::test::Scaled(timeout_ms)) {
      outcome.timed_out = true;
      // Every watched process is ended, then the root is awaited so that its exit code is final.
      for (const auto& [id, running] : processes) ::TerminateProcess(running.get(), 1);
      ::WaitForSingleObject(process, INFINITE);
      break;
    }
  }
  ::GetExitCodeProcess(process, &outcome.exit_code);
  return outcome;
}

}  // namespace

// Keeps the folder up to the last separator; for C:\t\run.exe and "child.exe" this gives
// C:\t\child.exe.
std::wstring SiblingPath(const wchar_t* file_name) {
  wchar_t path[MAX_PATH] = {};
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1) + file_name;
}

ChildOutcome RunChildAnsweringBoxes(const std::wstring& program, const std::wstring& arguments,
                                    const std::vector<int>& answers, DWORD timeout_ms,
                                    const std::function<void(DWORD process_id)>& before_running) {
  // Quoting the program keeps a path with blanks as one argument on the command line.
  return RunAnsweringBoxes(program.c_str(), L"\"" + program + L"\" " + arguments, answers, timeout_ms, false,
                           before_running);
}

ChildOutcome RunCommandLineAnsweringBoxes(const std::wstring& command_line, const std::vector<int>& answers,
                                          DWORD timeout_ms) {
  // A null program makes the system take the program from the line itself.
  return RunAnsweringBoxes(nullptr, command_line, answers, timeout_ms, true, nullptr);
}

}  // namespace testing_support
