#include "app/startup_class.h"

#include "app/install_log.h"
#include "app/install_worker.h"
#include "app/installer_window.h"
#include "app/single_instance.h"
#include "app/ui_archive.h"
#include "app/working_folders.h"
#include "net/net_settings.h"
#include "runtime/app_instance.h"
#include "runtime/binary_stream.h"
#include "runtime/win/scoped_handles.h"
#include "runtime/win/windows_api.h"
#include "xcgui/xcgui.h"

namespace rg_Pelor_ChengXu {

namespace {

constexpr const wchar_t* kPassword = L"730418";
constexpr long kStallSeconds = 20;

}  // namespace

void rg_QiDongLei::Start() {
  if (!vexo::app::ClaimSingleInstance()) ::ExitProcess(0);
  vexo::app::OpenInstallLog();
  // The skin pictures decode on another core while the resource pack and the layouts load.
  DecodeSkinAhead();
  // A download that receives nothing for this long has stalled; the worker says so and retries.
  vexo::net::NetSettings settings = vexo::net::GetNetSettings();
  settings.stall_timeout_s = kStallSeconds;
  vexo::net::SetNetSettings(settings);
  // The archive is held unchanged until the process ends: the library reads it again for each layout.
  rg_Global::UiFolder = vexo::app::MakeWorkingFolder(L"VexoInstallUI");
  vexo::win::ScopedHandle archive_held;
  const CWString archive = vexo::app::StageUiArchive(rg_Global::UiFolder, archive_held);
  if (archive.IsEmpty()) {
    ::MessageBoxW(nullptr, vexo::app::UiArchiveFailureText(), L"Vexo助手在线安装", MB_OK | MB_ICONERROR);
    vexo::app::LogLine(CWString(L"exit: no UI archive"));
    ::ExitProcess(1);
  }

  XInitXCGUI(FALSE);
  XC_LoadResourceZip(archive.GetText(), L"resource.res", kPassword);
  BuildWindow();
  ResolveInstallLocations();
  // While the user reads the start page, the download's checks and proxy choice get ready.
  PrepareDownload();
  vexo::app::LogFormat(L"start: install folder %s, download folder %s, backup folder %s",
                       rg_Global::InstallFolder.GetText(), rg_Global::TempFolder.GetText(),
                       rg_Global::BackupFolder.GetText());
  XRunXCGUI();
  XExitXCGUI();
  archive_held.reset();
  vexo::app::ReleaseWorkingFolders();
  vexo::app::LogLine(CWString(L"exit: window closed"));
  ::ExitProcess(0);
}

void rg_QiDongLei::LoadFrom(vexo::BinaryStream& stream) {
  if (stream.GetError() == 0) global_.LoadFrom(stream);
  if (stream.GetError() == 0) handlers_.LoadFrom(stream);
}

void rg_QiDongLei::SaveTo(vexo::BinaryStream& stream) const {
  if (stream.GetError() == 0) global_.SaveTo(stream);
  if (stream.GetError() == 0) handlers_.SaveTo(stream);
}

}  // namespace rg_Pelor_ChengXu
