// The benchmarks' fastest download of a package to a file: the project's libcurl build reading from the
// connection as the network engine does, the body written through a 1 MiB buffer, nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vexo::bench {

// The URL as libcurl takes it; the benchmarks' URLs are ASCII.
std::string Narrow(const wchar_t* text);

// Downloads `url` into the file `path` (created or replaced), handing every piece of the body also to
// `also` when it is set. Returns the body's size; -1 when the file could not be written, libcurl failed or
// the server answered other than 200, after printing why, prefixed by `who`, to standard error.
std::int64_t DownloadToFile(const std::string& url, const std::wstring& path, const char* who,
                            const std::function<void(const char*, std::size_t)>& also = {});

}  // namespace vexo::bench
