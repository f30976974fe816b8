// The run's own working folders in a shared parent: made new, a fresh name beside whatever already has the
// asked-for name (a folder, a file, a link) without touching it, held against renaming while used, and
// removed without following links.
#include "sys/owned_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/win/scoped_handles.h"
#include "tests/sys/folder_link.h"
#include "tests/sys/sys_test_support.h"

namespace {

using vexo::sys::OwnedFolder;
using vexo::test::IsFile;
using vexo::test::IsFolder;
using vexo::test::ReadWholeFile;
using vexo::test::WriteWholeFile;

// The name every test asks for. The sentinel paths in the NameTaken cases spell it out again
// ("VexoProxy_temp"), so a change here must be made there too.
constexpr wchar_t kName[] = L"VexoProxy_temp";

// True when `path` is `parent`, then kName, then "-", then exactly 16 lower-case hex digits, then
// a backslash. For example, parent "C:\T\" gives the prefix "C:\T\VexoProxy_temp-", and the whole
// path must be that prefix plus 17 characters.
bool IsFreshNameBeside(const std::wstring& path, const std::wstring& parent) {
  const std::wstring prefix = parent + kName + L"-";
  // The length test comes first so that the substr below always has its 16 characters to read, and
  // the trailing backslash is checked apart from the digits.
  if (path.size() != prefix.size() + 17 || path.compare(0, prefix.size(), prefix) != 0 || path.back() != L'\\') {
    return false;
  }
  return path.substr(prefix.size(), 16).find_first_not_of(L"0123456789abcdef") == std::wstring::npos;
}

// With nothing at the name, the folder gets exactly parent + kName + "\" and renamed() stays
// false.
TEST(OwnedFolder, AFreeNameIsMadeAndHeld) {
  vexo::test::ScratchFolder scratch;
  OwnedFolder folder;
  ASSERT_EQ(folder.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(folder.path(), scratch.path() + kName + L"\\");
  EXPECT_FALSE(folder.renamed());
  EXPECT_TRUE(IsFolder(folder.path()));
  // Our own file is written in first, so that the checks after the move attempt show this is still
  // the same folder with the same content.
  ASSERT_TRUE(WriteWholeFile(folder.path() + L"installpack.zip", "ours"));
  // Held: nobody renames it away (to put a link in its place) or removes it while it is used.
  EXPECT_FALSE(::MoveFileW((scratch.path() + kName).c_str(), (scratch.path() + L"moved").c_str()));
  // The move failed, so the folder is still at its place and still holds our file.
  EXPECT_TRUE(IsFolder(folder.path()));
  EXPECT_EQ(ReadWholeFile(folder.path() + L"installpack.zip"), "ours");
}

// Whatever already has the name is a stranger's: the folder gets a fresh name, and the thing there keeps
// its content.
struct TakenCase {
  // Used as the test name suffix by the name generator in INSTANTIATE_TEST_SUITE_P.
  const char* name;
  // Puts the stranger's thing at `at`. nullptr picks the link case, which the test body builds
  // itself: a FolderLink object has to stay alive for the whole test, and a plant that only
  // returns bool cannot keep it.
  std::function<bool(const std::wstring& at, const std::wstring& scratch)> plant;
  const wchar_t* sentinel;  // a file whose content must stay "theirs", relative to the scratch folder
};

// Has no state of its own; each case comes from GetParam().
class NameTaken : public testing::TestWithParam<TakenCase> {};

TEST_P(NameTaken, GetsAFreshNameAndLeavesWhatIsThereAlone) {
  vexo::test::ScratchFolder scratch;
  const std::wstring at = scratch.path() + kName;
  // Declared before `folder`, so it is destroyed after it: the link is still in place while the
  // folder is removed.
  std::unique_ptr<vexo::test::FolderLink> link;
  const TakenCase& c = GetParam();
  if (c.plant) {
    ASSERT_TRUE(c.plant(at, scratch.path()));
  } else {
    ASSERT_TRUE(::CreateDirectoryW((scratch.path() + L"elsewhere").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(scratch.path() + L"elsewhere\\installpack.zip", "theirs"));
    link = std::make_unique<vexo::test::FolderLink>(at, scratch.path() + L"elsewhere");
    ASSERT_TRUE(link->ok());
    // If the link did not lead to the other folder, "theirs" surviving at the end would prove
    // nothing.
    ASSERT_TRUE(IsFile(at + L"\\installpack.zip")) << "the link does not lead to the folder";
  }

  OwnedFolder folder;
  ASSERT_EQ(folder.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  // The name was taken, so Create must say it used another one.
  EXPECT_TRUE(folder.renamed());
  EXPECT_TRUE(IsFreshNameBeside(folder.path(), scratch.path())) << folder.path();
  EXPECT_TRUE(IsFolder(folder.path()));
  // The new folder is empty: Create neither went through the link nor reused the stranger's
  // folder.
  EXPECT_FALSE(IsFile(folder.path() + L"installpack.zip"));
  // The stranger's content is unchanged after Create, and again after Remove below.
  EXPECT_EQ(ReadWholeFile(scratch.path() + c.sentinel), "theirs");

  folder.Remove();
  EXPECT_EQ(ReadWholeFile(scratch.path() + c.sentinel), "theirs");
}

// Gives the tests names such as Cases/NameTaken.GetsAFreshNameAndLeavesWhatIsThereAlone/File.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameTaken,
    testing::Values(
        TakenCase{"EarlierFolder",
                  [](const std::wstring& at, const std::wstring&) {
                    // An earlier folder that holds a file. The sentinel is that file, reached
                    // through the name.
                    return ::CreateDirectoryW(at.c_str(), nullptr) &&
                           WriteWholeFile(at + L"\\installpack.zip", "theirs");
                  },
                  L"VexoProxy_temp\\installpack.zip"},
        TakenCase{"File", [](const std::wstring& at, const std::wstring&) { return WriteWholeFile(at, "theirs"); },
                  L"VexoProxy_temp"},
        TakenCase{"LinkToAnotherFolder", nullptr, L"elsewhere\\installpack.zip"}),
    [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

// The first holder keeps the name open while the second asks for it, so the second must take a
// fresh name rather than share the folder.
TEST(OwnedFolder, TwoHoldersOfOneNameGetTwoFolders) {
  vexo::test::ScratchFolder scratch;
  OwnedFolder first;
  OwnedFolder second;
  ASSERT_EQ(first.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(second.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_NE(first.path(), second.path());
  EXPECT_FALSE(first.renamed());
  EXPECT_TRUE(second.renamed());
}

// The parent is missing. Create reports ERROR_PATH_NOT_FOUND, keeps no path and does not create
// the parent itself.
TEST(OwnedFolder, AMissingParentFailsWithNothingHeld) {
  vexo::test::ScratchFolder scratch;
  OwnedFolder folder;
  const DWORD error = folder.Create(scratch.path() + L"missing\\", kName);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(folder.path().empty());
  EXPECT_FALSE(IsFolder(scratch.path() + L"missing"));
}

// Remove takes the files and then the folder, and clears path() afterwards.
TEST(OwnedFolder, RemoveDeletesTheFilesAndTheFolder) {
  vexo::test::ScratchFolder scratch;
  OwnedFolder folder;
  ASSERT_EQ(folder.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  const std::wstring path = folder.path();
  ASSERT_TRUE(WriteWholeFile(path + L"installpack.zip", "ours"));
  ASSERT_TRUE(WriteWholeFile(path + L"resource.zip", "ours"));
  folder.Remove();
  EXPECT_TRUE(folder.path().empty());
  EXPECT_FALSE(IsFolder(path));
}

// A link to a folder outside is planted inside the owned folder. Removing must delete our own file
// but not what the link leads to.
TEST(OwnedFolder, RemoveDoesNotFollowALinkPlantedInside) {
  vexo::test::ScratchFolder scratch;
  ASSERT_TRUE(::CreateDirectoryW((scratch.path() + L"elsewhere").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(scratch.path() + L"elsewhere\\installpack.zip", "theirs"));
  OwnedFolder folder;
  ASSERT_EQ(folder.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  const std::wstring path = folder.path();
  ASSERT_TRUE(WriteWholeFile(path + L"resource.zip", "ours"));
  // Still alive when Remove runs, so the link exists during the removal.
  vexo::test::FolderLink link(path + L"planted", scratch.path() + L"elsewhere");
  ASSERT_TRUE(link.ok());
  folder.Remove();
  EXPECT_FALSE(IsFile(path + L"resource.zip"));
  EXPECT_EQ(ReadWholeFile(scratch.path() + L"elsewhere\\installpack.zip"), "theirs");
}

// A file that is held open blocks only itself. Everything else is removed, the folder stays
// because it is not empty, and path() is still cleared.
TEST(OwnedFolder, RemoveLeavesAFileStillInUseAndItsFolder) {
  vexo::test::ScratchFolder scratch;
  OwnedFolder folder;
  ASSERT_EQ(folder.Create(scratch.path(), kName), static_cast<DWORD>(ERROR_SUCCESS));
  const std::wstring path = folder.path();
  ASSERT_TRUE(WriteWholeFile(path + L"installpack.zip.part", "in use"));
  ASSERT_TRUE(WriteWholeFile(path + L"resource.zip", "done"));
  vexo::win::ScopedHandle in_use(::CreateFileW((path + L"installpack.zip.part").c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // The handle allows only reading to others and not deleting, so the .part file cannot be removed
  // while in_use is open.
  ASSERT_TRUE(in_use);
  folder.Remove();
  EXPECT_TRUE(folder.path().empty());
  EXPECT_TRUE(IsFile(path + L"installpack.zip.part"));
  EXPECT_FALSE(IsFile(path + L"resource.zip"));
  EXPECT_TRUE(IsFolder(path));
}

}  // namespace
