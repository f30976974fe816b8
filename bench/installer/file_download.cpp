/*
 * Downloads a URL into a file with libcurl, writing the body through a 1 MiB stdio buffer. Each
 * piece of the body can also be handed to a callback. Success needs libcurl OK, status 200 and a
 * clean close of the file.
 */
#include "bench/installer/file_download.h"

#include <curl/curl.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "net/curl_wraper.h"

namespace vexo::bench {

namespace {

constexpr std::size_t kWriteBuffer = 1 << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct Sink {
  std::FILE* file;
  const std::function<void(const char*, std::size_t)>* also;
};

std::size_t WriteBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  const auto* sink = static_cast<const Sink*>(user);
  const std::size_t length = size * count;
  // A count short of `length` makes libcurl stop the transfer with a write error.
  if (std::fwrite(bytes, 1, length, sink->file) != length) return 0;
  // `also` may be an empty function, which is skipped.
  if (*sink->also) (*sink->also)(bytes, length);
  return length;
}

}  // namespace

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  // Each character is cast to char, so the text comes out right only for ASCII.
  for (; *text != L'\0'; ++text) narrow.push_back(static_cast<char>(*text));
  return narrow;
}

std::int64_t DownloadToFile(const std::string& url, const std::wstring& path, const char* who,
                            const std::function<void(const char*, std::size_t)>& also) {
  // Declared before the file, so it is destroyed after the file, and closing the file can still
  // flush into it.
  std::vector<char> buffer(kWriteBuffer);  // outlives the file, which may flush it when closed
  std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"wb"));
  if (!file) {
    std::fprintf(stderr, "%s: cannot create the package file\n", who);
    return -1;
  }
  // Set before any write to the stream, as setvbuf requires.
  std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
  Sink sink{file.get(), &also};
  std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
  if (!easy) return -1;
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, vexo::net::kReceiveBufferBytes);
  const CURLcode code = curl_easy_perform(easy.get());
  long status = 0;
  curl_off_t bytes = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(easy.get(), CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  // Closed here so that a failing final flush counts against the download; release stops the
  // deleter from closing it a second time.
  const bool closed = std::fclose(file.release()) == 0;
  if (code != CURLE_OK || status != 200 || !closed) {
    std::fprintf(stderr, "%s: download failed: %s, status %ld\n", who, curl_easy_strerror(code), status);
    return -1;
  }
  return bytes;
}

}  // namespace vexo::bench
