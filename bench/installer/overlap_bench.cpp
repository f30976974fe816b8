// What unpacking while the package still arrives would be worth: the same download (the project's libcurl,
// 512 KiB reads from the connection, the package written to a file through a 1 MiB buffer) and the same
// unpacker (bench/installer/zip_stream), three ways: one after the other; overlapped, the unpacker on a
// thread of its own taking each megabyte as it arrives; and inline, the download's thread unpacking each
// piece as it arrives. Run it with bench/installer/run.sh, which starts the
// server and serves each package in turn.
//
//   overlap_bench URL PACKAGE_FILE TARGET_FOLDER ROUNDS
//
// Prints each round and the medians: "then" is download + unpack, "overlapped" and "inline" the time until
// both the file and every member are written. Exits 1 when any run failed (it says why), else 0.
#include <curl/curl.h>
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/installer/clock.h"
#include "bench/installer/file_download.h"
#include "bench/installer/spread.h"
#include "bench/installer/zip_stream.h"
#include "net/curl_wraper.h"

namespace {

using vexo::bench::DownloadToFile;
using vexo::bench::Now;

constexpr const char* kWho = "overlap_bench";
constexpr std::size_t kBlockBytes = 1 << 20;
// How far the download may run ahead of the unpacker before it waits.
constexpr std::size_t kMaxQueuedBlocks = 64;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Blocks of the package handed from the download's thread to the unpacker's, in order; an empty block ends.
class BlockQueue {
 public:
  void Push(std::vector<unsigned char> block) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return blocks_.size() < kMaxQueuedBlocks; });
    blocks_.push_back(std::move(block));
    ready_.notify_one();
  }
  std::vector<unsigned char> Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !blocks_.empty(); });
    std::vector<unsigned char> block = std::move(blocks_.front());
    blocks_.erase(blocks_.begin());
    room_.notify_one();
    return block;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::vector<std::vector<unsigned char>> blocks_;
};

// Hands the download's pieces to the unpacker's queue a megabyte at a time; Finish passes on the rest.
class Blocks {
 public:
  explicit Blocks(BlockQueue& queue) : queue_(queue) {}
  void Add(const char* bytes, std::size_t size) {
    block_.insert(block_.end(), bytes, bytes + size);
    if (block_.size() >= kBlockBytes) {
      queue_.Push(std::move(block_));
      block_ = {};
      block_.reserve(kBlockBytes + vexo::net::kReceiveBufferBytes);
    }
  }
  void Finish() {
    if (!block_.empty()) queue_.Push(std::move(block_));
  }

 private:
  BlockQueue& queue_;
  std::vector<unsigned char> block_;
};

struct Unpacked {
  bool ok = false;
  int files = 0;
  std::uint64_t bytes = 0;
};

Unpacked Report(const vexo::bench::ZipStream& unzip) {
  if (!unzip.Finished()) {
    std::fprintf(stderr, "overlap_bench: unpack failed: %s\n",
                 unzip.error().empty() ? "the archive ended early" : unzip.error().c_str());
    return {};
  }
  return {true, unzip.files(), unzip.bytes_written()};
}

// Unpacks the package file into `folder`, reading it a block at a time.
Unpacked UnpackFile(const std::wstring& package, const std::wstring& folder) {
  File file(_wfopen(package.c_str(), L"rb"));
  if (!file) {
    std::fprintf(stderr, "overlap_bench: cannot read the package file\n");
    return {};
  }
  vexo::bench::ZipStream unzip(folder);
  std::vector<unsigned char> block(kBlockBytes);
  for (;;) {
    const std::size_t read = std::fread(block.data(), 1, block.size(), file.get());
    if (read == 0 || !unzip.Feed(block.data(), read)) break;
  }
  return Report(unzip);
}

// Unpacks the blocks of `queue` into `folder` until the empty block, taking (and dropping) all of them
// even after a failure so that the download never waits for room.
Unpacked UnpackQueue(BlockQueue& queue, const std::wstring& folder) {
  vexo::bench::ZipStream unzip(folder);
  bool feeding = true;
  for (std::vector<unsigned char> block = queue.Pop(); !block.empty(); block = queue.Pop()) {
    if (feeding) feeding = unzip.Feed(block.data(), block.size());
  }
  return Report(unzip);
}

struct RoundFigures {
  bool ok = false;
  double download = 0;  // the serial run's download, or the overlapped run's download alone
  double total = 0;
  Unpacked unpacked;
};

bool FreshFolder(const std::wstring& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (!error) std::filesystem::create_directories(folder, error);
  if (!error) return true;
  std::fprintf(stderr, "overlap_bench: cannot make an empty target folder: %s\n", error.message().c_str());
  return false;
}

RoundFigures RunSerial(const std::string& url, const std::wstring& package, const std::wstring& folder) {
  RoundFigures figures;
  if (!FreshFolder(folder)) return figures;
  const double start = Now();
  if (DownloadToFile(url, package, kWho) < 0) return figures;
  figures.download = Now() - start;
  figures.unpacked = UnpackFile(package, folder);
  figures.total = Now() - start;
  figures.ok = figures.unpacked.ok;
  return figures;
}

RoundFigures RunOverlapped(const std::string& url, const std::wstring& package, const std::wstring& folder) {
  RoundFigures figures;
  if (!FreshFolder(folder)) return figures;
  BlockQueue queue;
  Blocks blocks(queue);
  const double start = Now();
  Unpacked unpacked;
  std::thread unpacker([&] { unpacked = UnpackQueue(queue, folder); });
  const std::int64_t bytes =
      DownloadToFile(url, package, kWho, [&blocks](const char* piece, std::size_t size) { blocks.Add(piece, size); });
  blocks.Finish();
  figures.download = Now() - start;
  queue.Push({});
  unpacker.join();
  figures.total = Now() - start;
  figures.unpacked = unpacked;
  figures.ok = bytes >= 0 && unpacked.ok;
  return figures;
}

RoundFigures RunInline(const std::string& url, const std::wstring& package, const std::wstring& folder) {
  RoundFigures figures;
  if (!FreshFolder(folder)) return figures;
  const double start = Now();
  vexo::bench::ZipStream unzip(folder);
  const std::int64_t bytes = DownloadToFile(url, package, kWho, [&unzip](const char* piece, std::size_t size) {
    unzip.Feed(reinterpret_cast<const unsigned char*>(piece), size);
  });
  figures.download = figures.total = Now() - start;
  figures.unpacked = Report(unzip);
  figures.ok = bytes >= 0 && figures.unpacked.ok;
  return figures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: overlap_bench URL PACKAGE_FILE TARGET_FOLDER ROUNDS\n");
    return 2;
  }
  const std::string url = vexo::bench::Narrow(argv[1]);
  const std::wstring package = argv[2];
  const std::wstring folder = argv[3];
  const int rounds = std::max(1, static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  // One untimed run warms the server's and the system's caches for both.
  bool ok = RunSerial(url, package, folder).ok;
  std::vector<double> serial_totals, serial_downloads, overlapped_totals, overlapped_downloads, inline_totals;
  for (int round = 0; ok && round < rounds; ++round) {
    // The order turns round so that no way always runs on a machine another has just warmed.
    RoundFigures serial, overlapped, in_line;
    for (int turn = 0; turn < 3; ++turn) {
      switch ((round + turn) % 3) {
        case 0: serial = RunSerial(url, package, folder); break;
        case 1: overlapped = RunOverlapped(url, package, folder); break;
        default: in_line = RunInline(url, package, folder); break;
      }
    }
    ok = serial.ok && overlapped.ok && in_line.ok && serial.unpacked.files == overlapped.unpacked.files &&
         serial.unpacked.bytes == overlapped.unpacked.bytes && serial.unpacked.files == in_line.unpacked.files &&
         serial.unpacked.bytes == in_line.unpacked.bytes;
    std::printf("  round %d: then %.3f s (download %.3f + unpack %.3f); overlapped %.3f s (download %.3f); "
                "inline %.3f s; %d files, %llu bytes\n",
                round + 1, serial.total, serial.download, serial.total - serial.download, overlapped.total,
                overlapped.download, in_line.total, serial.unpacked.files,
                static_cast<unsigned long long>(serial.unpacked.bytes));
    std::fflush(stdout);
    serial_totals.push_back(serial.total);
    serial_downloads.push_back(serial.download);
    overlapped_totals.push_back(overlapped.total);
    overlapped_downloads.push_back(overlapped.download);
    inline_totals.push_back(in_line.total);
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  ::DeleteFileW(package.c_str());
  curl_global_cleanup();
  if (!ok) {
    std::printf("  a run failed or the two unpacked different files\n");
    return 1;
  }
  const auto then = vexo::bench::SpreadOf(serial_totals);
  const auto overlapped = vexo::bench::SpreadOf(overlapped_totals);
  const auto in_line = vexo::bench::SpreadOf(inline_totals);
  std::printf("  median: then %s s (download %s), overlapped %s s (download %s), inline %s s: overlapped / then "
              "%.2f, inline / then %.2f\n",
              vexo::bench::Show(then, 1, 3).c_str(), vexo::bench::Show(vexo::bench::SpreadOf(serial_downloads), 1, 3).c_str(),
              vexo::bench::Show(overlapped, 1, 3).c_str(),
              vexo::bench::Show(vexo::bench::SpreadOf(overlapped_downloads), 1, 3).c_str(),
              vexo::bench::Show(in_line, 1, 3).c_str(), overlapped.median / then.median, in_line.median / then.median);
  return 0;
}
