/*
 * Writes the program's embedded UI archive into the given folder and keeps it held through the
 * caller's handle. Every failure path returns an empty path with nothing held.
 */
#include "app/ui_archive.h"

#include "app/install_log.h"
#include "runtime/app_instance.h"
#include "runtime/pel_mem.h"
#include "sys/held_file.h"

namespace vexo::app {

namespace {

constexpr int kUiArchiveResource = 500;

}  // namespace

CWString StageUiArchive(const CWString& folder, win::ScopedHandle& held) {
  // Cleared first, so an early return never leaves an earlier file held.
  held.reset();
  if (folder.IsEmpty()) return CWString();
  CPelMem embedded;
  // An empty resource counts as missing, just like one that cannot be loaded.
  if (!TheAppInstance().LoadRawData(kUiArchiveResource, embedded) || embedded.GetLength() <= 0) {
    LogLine(CWString(L"ui: the program holds no UI archive"));
    return CWString();
  }
  const CWString archive = CWString::Concat(folder, L"resource.zip");
  const DWORD error = sys::WriteHeldFile(archive.GetText(), embedded.GetData(),
                                         static_cast<std::size_t>(embedded.GetLength()), held);
  if (error != ERROR_SUCCESS) {
    LogFormat(L"ui: cannot stage %s: error %lu", archive.GetText(), static_cast<unsigned long>(error));
    return CWString();
  }
  LogFormat(L"ui: staged %s", archive.GetText());
  return archive;
}

const wchar_t* UiArchiveFailureText() {
  return L"无法启动安装程序：界面文件无法写入临时文件夹。请检查磁盘空间和临时文件夹后重试。";
}

}  // namespace vexo::app
