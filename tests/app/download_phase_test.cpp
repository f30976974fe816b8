// The download phase against the loopback test server: a whole download becomes the file, a broken one
// is retried and resumed only where the bytes join, and every failure is named and leaves no file that
// could pass for a package.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "app/phases/download.h"
#include "net/net_access.h"
#include "net/net_settings.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_server.h"
#include "tests/support/time_scale.h"
#include "tests/sys/sys_test_support.h"
#include "tests/xcgui/screen.h"

namespace {

using vexo::app::InstallFailure;
using vexo::app::InstallOutcome;
using vexo::test::IsFile;
using vexo::test::ReadWholeFile;

const std::wstring kServerDir = L"" VEXO_APP_TEST_SERVER_DIR;

std::wstring Url(const std::string& listener, const std::wstring& path) {
  static const std::map<std::string, long> ports = vexo::test::ReadServerPorts(kServerDir);
  auto found = ports.find(listener);
  return found == ports.end() ? std::wstring() : L"https://localhost:" + std::to_wstring(found->second) + path;
}

// The loopback address at `port` (0: any free port).
sockaddr_in LoopbackAddress(long port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

// A loopback port with no listener: bound, then closed again.
long UnusedPort() {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = LoopbackAddress(0);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  int length = sizeof(address);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::closesocket(s);
  return ntohs(address.sin_port);
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// Whether a TCP connection to the loopback `port` is accepted.
bool Accepts(long port) {
  WSADATA data;
  ::WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const sockaddr_in address = LoopbackAddress(port);
  const bool accepted = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::closesocket(s);
  ::WSACleanup();
  return accepted;
}

void SetPackageMode(const std::string& mode) {
  vexo::test::WriteWholeFile(kServerDir + L"\\package-mode", mode);
  ::Sleep(vexo::test::Scaled(400));
  // The listener closes for "down" and opens again after it, each once its current loop has ended.
  static const long port = vexo::test::ReadServerPorts(kServerDir).at("package");
  for (DWORD waited = 0; Accepts(port) == (mode == "down") && waited < vexo::test::Scaled(5000); waited += 50) {
    ::Sleep(50);
  }
}

// The Range headers the package listener received since the log was cleared, in order ("" for none).
std::vector<std::string> RangesRequested() {
  std::vector<std::string> ranges;
  const std::string log = ReadWholeFile(kServerDir + L"\\package-requests.log");
  std::size_t begin = 0;
  for (std::size_t end = log.find('\n'); end != std::string::npos; begin = end + 1, end = log.find('\n', begin)) {
    const std::string line = log.substr(begin, end - begin);
    const std::size_t range = line.find("bytes=");
    ranges.push_back(range == std::string::npos ? "" : line.substr(range));
  }
  return ranges;
}

class DownloadPhase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Url("trusted", L"/").empty()) << "test server not running";
    options_.retry_pauses_ms[0] = options_.retry_pauses_ms[1] = options_.retry_pauses_ms[2] = 10;
    options_.on_retry = [this](int retry, int retries) { retries_seen_.push_back(retry * 10 + retries); };
    ::DeleteFileW((kServerDir + L"\\package-requests.log").c_str());
  }
  void TearDown() override { SetPackageMode("ok"); }

  InstallOutcome Download(const std::wstring& url, const std::wstring& file) {
    InstallOutcome outcome;
    vexo::test::RunWhilePumping([&] {
      outcome = vexo::app::DownloadPackage(net_, CWString(url.c_str()), CWString(file.c_str()), options_);
    });
    return outcome;
  }
  std::wstring File() const { return scratch_.path() + L"installpack.zip"; }
  void ExpectNoLeftovers() {
    EXPECT_FALSE(IsFile(File() + L".part"));
    EXPECT_FALSE(IsFile(File() + L".piece"));
  }

  rg_Pelor_ShiChuang_WangLao::rg_WangLaoFangWenLei net_;
  vexo::app::DownloadOptions options_;
  std::vector<int> retries_seen_;
  vexo::test::ScratchFolder scratch_;
};

TEST_F(DownloadPhase, AWholeDownloadBecomesTheFileWithNothingLeftBeside) {
  ASSERT_TRUE(vexo::test::WriteWholeFile(File(), "stale package of an earlier run"));
  EXPECT_TRUE(Download(Url("trusted", L"/bytes/300000"), File()).ok());
  EXPECT_EQ(ReadWholeFile(File()), Pattern(300000));
  EXPECT_TRUE(retries_seen_.empty());
  ExpectNoLeftovers();
}

TEST_F(DownloadPhase, FailuresAreNamedAndLeaveNoPackageFile) {
  const std::wstring refused = L"https://localhost:" + std::to_wstring(UnusedPort()) + L"/installpack.zip";
  const struct {
    std::wstring url;
    InstallFailure failure;
    int status;
    bool retried;
  } cases[] = {
      {Url("trusted", L"/status/404"), InstallFailure::kHttpStatus, 404, false},
      {Url("trusted", L"/status/500"), InstallFailure::kHttpStatus, 500, false},
      {Url("trusted", L"/redirect/60"), InstallFailure::kTooManyRedirects, 0, false},
      {Url("other-ca", L"/bytes/1000"), InstallFailure::kSecureConnection, 0, false},
      {Url("other-host", L"/bytes/1000"), InstallFailure::kSecureConnection, 0, false},
      {Url("trusted", L"/truncated"), InstallFailure::kConnectionLost, 0, true},
      {refused, InstallFailure::kNoConnection, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
    retries_seen_.clear();
    ASSERT_TRUE(vexo::test::WriteWholeFile(File(), "stale package of an earlier run"));
    const InstallOutcome outcome = Download(c.url, File());
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.http_status, c.status);
    const std::vector<int> expected_retries = c.retried ? std::vector<int>{13, 23, 33} : std::vector<int>();
    EXPECT_EQ(retries_seen_, expected_retries);
    EXPECT_FALSE(IsFile(File()));
    ExpectNoLeftovers();
  }
}

TEST_F(DownloadPhase, AStallIsNoticedAndNamed) {
  vexo::net::NetSettings settings = vexo::net::GetNetSettings();
  const vexo::net::NetSettings saved = settings;
  settings.stall_timeout_s = 1;
  vexo::net::SetNetSettings(settings);
  SetPackageMode("stall");
  const InstallOutcome outcome = Download(Url("package", L"/installpack.zip"), File());
  vexo::net::SetNetSettings(saved);
  EXPECT_EQ(outcome.failure, InstallFailure::kStalled);
  EXPECT_FALSE(IsFile(File()));
  ExpectNoLeftovers();
}

// A drop at 40 % is retried; the bytes join only when the server continues exactly where they end, and
// a retry that gets no answer at all keeps them for the next one.
TEST_F(DownloadPhase, ABrokenDownloadResumesOnlyWhereTheBytesJoin) {
  const std::string package = ReadWholeFile(L"" VEXO_APP_TEST_PACKAGE);
  ASSERT_GT(package.size(), 1000u);
  const std::string held = "bytes=" + std::to_string(package.size() * 2 / 5) + "-";
  const struct {
    const char* mode;
    std::vector<std::string> modes_at_retries;  // the server's mode set before each retry (none: unchanged)
    std::vector<std::string> ranges;            // what the installer asked for, request by request
    std::size_t retries;
  } cases[] = {
      {"drop-once", {}, {"", held}, 1},
      {"drop-once-ignore-range", {}, {"", held}, 1},
      {"drop-once-wrong-start", {}, {"", held, ""}, 2},
      // The first retry finds no server (its connection is refused and never logged); the second resumes.
      {"drop-once", {"down", "ranges"}, {"", held}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.modes_at_retries.empty() ? "" : ", then " + c.modes_at_retries[0]));
    SetPackageMode(c.mode);
    ::DeleteFileW((kServerDir + L"\\package-requests.log").c_str());
    retries_seen_.clear();
    options_.on_retry = [this, modes = c.modes_at_retries](int retry, int retries) {
      retries_seen_.push_back(retry * 10 + retries);
      if (static_cast<std::size_t>(retry) <= modes.size()) SetPackageMode(modes[retry - 1]);
    };
    EXPECT_TRUE(Download(Url("package", L"/installpack.zip"), File()).ok());
    EXPECT_TRUE(ReadWholeFile(File()) == package) << "the joined bytes are exactly the package";
    EXPECT_EQ(RangesRequested(), c.ranges);
    EXPECT_EQ(retries_seen_.size(), c.retries);
    ExpectNoLeftovers();
  }
}

// A server cannot fill the drive: a body beyond what its answer announced, or without a length beyond the
// largest package, is stopped at once as a damaged package (no retry), and nothing of it stays. A body
// without a length within the bound is whole.
TEST_F(DownloadPhase, ABodyBeyondItsBoundIsStoppedAndRemoved) {
  constexpr std::int64_t kMax = 8 << 20;
  options_.max_package_bytes = kMax;
  const struct {
    const char* name;
    const char* mode;   // the package listener's mode, or null for `url`
    std::wstring url;
    bool whole;         // the download succeeds with the generated bytes of `whole_size`
    std::size_t whole_size;
  } cases[] = {
      {"endless body without a length", "endless", L"", false, 0},
      {"gzip body decoded beyond its announced length", "lying-length", L"", false, 0},
      {"announced length beyond the largest package", nullptr, Url("trusted", L"/announced/8388609"), false, 0},
      {"body without a length within the bound", nullptr, Url("trusted", L"/chunked/3000000"), true, 3000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    retries_seen_.clear();
    ASSERT_TRUE(vexo::test::WriteWholeFile(File(), "stale package of an earlier run"));
    if (c.mode != nullptr) SetPackageMode(c.mode);
    const DWORD started = ::GetTickCount();
    const InstallOutcome outcome = Download(c.mode != nullptr ? Url("package", L"/installpack.zip") : c.url, File());
    const DWORD took = ::GetTickCount() - started;
    if (c.whole) {
      EXPECT_TRUE(outcome.ok()) << vexo::app::FailureName(outcome.failure);
      EXPECT_TRUE(ReadWholeFile(File()) == Pattern(c.whole_size));
    } else {
      EXPECT_EQ(outcome.failure, InstallFailure::kDamagedPackage) << vexo::app::FailureName(outcome.failure);
      EXPECT_TRUE(retries_seen_.empty()) << "a server that sends too much is not asked again";
      EXPECT_FALSE(IsFile(File()));
    }
    ExpectNoLeftovers();
    std::printf("%s: %ls in %lu ms\n", c.name, vexo::app::FailureName(outcome.failure), took);
  }
}

// A drive of its own, `megabytes` large: a size-limited tmpfs on the build machine, mapped as drive U: in
// the prefix; taken away again at the end.
class SmallDrive {
 public:
  explicit SmallDrive(int megabytes) {
    wchar_t prefix[MAX_PATH] = {};
    ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    mount_ = "/tmp/vexo-download-drive-" + std::to_string(::GetCurrentProcessId());
    link_ = std::string(prefix, prefix + std::wcslen(prefix)) + "/dosdevices/u:";
    ready_ = prefix[0] != L'\0' &&
             xcgui_test::RunHostProgram("mkdir -p " + mount_ + " && mount -t tmpfs -o size=" +
                                        std::to_string(megabytes) + "m tmpfs " + mount_ + " && ln -sfn " + mount_ +
                                        " '" + link_ + "'");
  }
  ~SmallDrive() { xcgui_test::RunHostProgram("rm -f '" + link_ + "'; umount " + mount_ + "; rmdir " + mount_); }
  bool ready() const { return ready_ && vexo::test::IsFolder(L"U:\\"); }
  // The drive's free bytes; -1 when Windows cannot tell.
  static std::int64_t FreeBytes() {
    ULARGE_INTEGER free_bytes{};
    if (!::GetDiskFreeSpaceExW(L"U:\\", &free_bytes, nullptr, nullptr)) return -1;
    return static_cast<std::int64_t>(free_bytes.QuadPart);
  }

 private:
  std::string mount_;
  std::string link_;
  bool ready_ = false;
};

// Without a length, a body may take the drive's free space less the reserve: beyond it the download stops
// as a disk-space failure with both figures, and the drive is left as it was.
TEST_F(DownloadPhase, ABodyWithoutALengthLeavesTheDriveItsReserve) {
  constexpr std::int64_t kDrive = 80 << 20;
  static_assert(kDrive > vexo::app::kFreeSpaceReserve, "the body gets some room before it is stopped");
  SmallDrive drive(kDrive >> 20);
  ASSERT_TRUE(drive.ready());
  const std::int64_t free_before = SmallDrive::FreeBytes();
  ASSERT_GT(free_before, kDrive - (1 << 20));
  SetPackageMode("endless");
  const std::wstring file = L"U:\\installpack.zip";
  const InstallOutcome outcome = Download(Url("package", L"/installpack.zip"), file);
  EXPECT_EQ(outcome.failure, InstallFailure::kDiskSpace) << vexo::app::FailureName(outcome.failure);
  EXPECT_EQ(outcome.free_bytes, free_before);
  EXPECT_GT(outcome.needed_bytes, free_before);
  EXPECT_TRUE(retries_seen_.empty());
  EXPECT_FALSE(IsFile(file));
  EXPECT_FALSE(IsFile(file + L".part"));
  EXPECT_EQ(SmallDrive::FreeBytes(), free_before);
}

TEST_F(DownloadPhase, AFolderThatCannotBeWrittenIsADiskFailure) {
  const std::wstring file = scratch_.path() + L"no such folder\\installpack.zip";
  EXPECT_EQ(Download(Url("trusted", L"/bytes/1000"), file).failure, InstallFailure::kDiskWrite);
  EXPECT_FALSE(IsFile(file));
}

}  // namespace
