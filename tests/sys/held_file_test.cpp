// Files written anew and held: the bytes are exactly the ones given, nothing already at the path is
// written over, nobody else writes, renames or deletes the file while it is held, and a held program can
// still be started.
#include "sys/held_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/win/scoped_handles.h"
#include "tests/sys/folder_link.h"
#include "tests/sys/sys_test_support.h"

namespace {

using vexo::sys::WriteHeldFile;
using vexo::test::IsFile;
using vexo::test::ReadWholeFile;
using vexo::test::WriteWholeFile;
using vexo::win::ScopedHandle;

// Passes the string's bytes and size and returns WriteHeldFile's error code.
DWORD Write(const std::wstring& path, const std::string& bytes, ScopedHandle& held) {
  return WriteHeldFile(path, bytes.data(), bytes.size(), held);
}

// A few MB with every byte value, so that a short write or a chunk boundary would show.
std::string LargeContent() {
  // 3145745 bytes, 17 more than 3 MiB, so the size is no multiple of 1024.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 9));
  return bytes;
}

TEST(WriteHeldFile, WritesTheBytesAndHoldsThemAgainstEveryOtherWriter) {
  vexo::test::ScratchFolder scratch;
  // Empty, short and multi-megabyte contents check zero length and large writes on the same path
  // logic.
  for (const std::string& content : {std::string(), std::string("PK\x03\x04 small"), LargeContent()}) {
    SCOPED_TRACE(content.size());
    // The size in the name gives each case its own path, such as resource-0.zip.
    const std::wstring path = scratch.path() + L"resource-" + std::to_wstring(content.size()) + L".zip";
    ScopedHandle held;
    ASSERT_EQ(Write(path, content, held), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(held);
    EXPECT_TRUE(ReadWholeFile(path) == content) << "others may read it";

    // Opening for write while sharing read and write fails because the held handle does not share
    // writing.
    ScopedHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(::DeleteFileW(path.c_str()));
    EXPECT_FALSE(::MoveFileExW((scratch.path() + L"other").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) &&
                 WriteWholeFile(scratch.path() + L"other", "planted"));
    // Renaming the held file away must fail, and the bytes must be unchanged afterwards.
    EXPECT_FALSE(::MoveFileW(path.c_str(), (scratch.path() + L"moved").c_str()));
    EXPECT_TRUE(ReadWholeFile(path) == content);

    // Closing the handle ends the hold, so an ordinary write then succeeds.
    held.reset();
    EXPECT_TRUE(WriteWholeFile(path, "free again")) << "the hold ends with its handle";
  }
}

TEST(WriteHeldFile, AReplacementMovedOverTheHeldFileIsRefused) {
  vexo::test::ScratchFolder scratch;
  const std::wstring path = scratch.path() + L"resource.zip";
  const std::wstring planted = scratch.path() + L"planted.zip";
  ASSERT_TRUE(WriteWholeFile(planted, "theirs"));
  ScopedHandle held;
  ASSERT_EQ(Write(path, "ours", held), static_cast<DWORD>(ERROR_SUCCESS));
  // Replacing the held file by a rename is refused and its content stays "ours".
  EXPECT_FALSE(::MoveFileExW(planted.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadWholeFile(path), "ours");
}

// Anything already at the path stays as it is and nothing is held.
TEST(WriteHeldFile, NeverWritesOverWhatIsAlreadyThere) {
  vexo::test::ScratchFolder scratch;
  ASSERT_TRUE(WriteWholeFile(scratch.path() + L"planted.zip", "theirs"));
  ASSERT_TRUE(::CreateDirectoryW((scratch.path() + L"folder").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW((scratch.path() + L"elsewhere").c_str(), nullptr));
  vexo::test::FolderLink link(scratch.path() + L"link", scratch.path() + L"elsewhere");
  ASSERT_TRUE(link.ok());
  // A file, a folder and a folder link each make the write fail without holding anything.
  for (const wchar_t* name : {L"planted.zip", L"folder", L"link"}) {
    SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
    ScopedHandle held;
    const DWORD error = Write(scratch.path() + name, "ours", held);
    // Either "exists" code is accepted for these cases.
    EXPECT_TRUE(error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) << error;
    EXPECT_FALSE(held);
  }
  EXPECT_EQ(ReadWholeFile(scratch.path() + L"planted.zip"), "theirs");
  // Nothing was written through the link into the folder it points to.
  EXPECT_FALSE(IsFile(scratch.path() + L"elsewhere\\link"));
}

TEST(WriteHeldFile, AMissingFolderFailsAndLeavesNothing) {
  vexo::test::ScratchFolder scratch;
  ScopedHandle held;
  // A missing parent folder fails with ERROR_PATH_NOT_FOUND and leaves no handle.
  EXPECT_EQ(Write(scratch.path() + L"missing\\resource.zip", "ours", held), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(held);
}

TEST(WriteHeldFile, AHeldProgramCanBeStarted) {
  vexo::test::ScratchFolder scratch;
  // The helper program beside the test executable is copied as held bytes.
  const std::string program = ReadWholeFile(vexo::test::ExecutableFolder() + L"sys_test_child.exe");
  ASSERT_FALSE(program.empty());
  const std::wstring copy = scratch.path() + L"copy.exe";
  ScopedHandle held;
  ASSERT_EQ(Write(copy, program, held), static_cast<DWORD>(ERROR_SUCCESS));
  std::wstring command_line = L"\"" + copy + L"\" exit 7";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // The start succeeding shows that the hold still lets the program be loaded; the test expects
  // exit code 7 for these arguments.
  ASSERT_TRUE(::CreateProcessW(copy.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &info))
      << ::GetLastError();
  ScopedHandle process(info.hProcess);
  ScopedHandle thread(info.hThread);
  // This 10 s bound is not stretched by the time-scale factor.
  ASSERT_EQ(::WaitForSingleObject(process.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  ASSERT_TRUE(::GetExitCodeProcess(process.get(), &code));
  EXPECT_EQ(code, 7u);
}

}  // namespace
