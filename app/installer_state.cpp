/*
 * Defines the program's static data, sets its product texts, ties the download-progress handler to
 * the one network object and works out the folders an install uses. Each constructor makes its own
 * owner reference and binds the handler with it, and the destructor empties that reference.
 * ResolveInstallLocations fills the install, download and backup folders, which the worker later
 * only reads, so it has to run before the worker starts.
 */
#include "app/installer_state.h"

#include "app/install_worker.h"
#include "app/working_folders.h"
#include "runtime/init_order.h"
#include "sys/folder_tree.h"
#include "sys/registry.h"
#include "sys/special_folder.h"

namespace rg_Pelor_ChengXu {

// The program's static data, constructed in this order after the runtime and the network library.
CWString rg_Global::VersionText VEXO_INIT_ORDER(kProgramStatics){L"4.0.1"};
CWString rg_Global::ClientExeName VEXO_INIT_ORDER(kProgramStatics){L"VexoClient.exe"};
CWString rg_Global::ProductKeyName VEXO_INIT_ORDER(kProgramStatics){L"VexoProxy"};
// These four start empty; ResolveInstallLocations sets all of them except UiFolder.
CWString rg_Global::UiFolder VEXO_INIT_ORDER(kProgramStatics);
CWString rg_Global::InstallFolder VEXO_INIT_ORDER(kProgramStatics);
CWString rg_Global::TempFolder VEXO_INIT_ORDER(kProgramStatics);
CWString rg_Global::BackupFolder VEXO_INIT_ORDER(kProgramStatics);
rg_Pelor_ShiChuang_WangLao::rg_WangLaoFangWenLei rg_Global::NetAccess VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_XuanCaiTuPian rg_Global::SkinImages[kSkinImageCount] VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::XWnd rg_Global::MainWindow VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_JiChuYuanSu rg_Global::StartPage VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_JiChuYuanSu rg_Global::ProgressPage VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_JiChuYuanSu rg_Global::DonePage VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::xcann rg_Global::InstallButton VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_XuanCaiBianJiKuang rg_Global::PathEdit VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::xcann rg_Global::BrowseButton VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_XuanCaiJinDuTiao rg_Global::ProgressBar VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_XingZhuangWenBen rg_Global::StatusText VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::xcann rg_Global::LaunchButton VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::rg_XingZhuangTuPian rg_Global::BannerPicture VEXO_INIT_ORDER(kProgramStatics);
rg_xc_gui::xcann rg_Global::RetryButton VEXO_INIT_ORDER(kProgramStatics);

rg_Global::rg_Global() { BindProgress(); }

rg_Global::rg_Global(const rg_Global& other) : CPelObject(other) { BindProgress(); }

// Only the base is copied; this instance keeps its own owner reference and binding.
rg_Global& rg_Global::operator=(const rg_Global& other) {
  CPelObject::operator=(other);
  return *this;
}

rg_Global::~rg_Global() { self_->Clear(); }

void rg_Global::BindProgress() {
  self_ = vexo::CountedRef<CPelObjectPointer>::Adopt(new CPelObjectPointer(this));
  // The event holds the pointer object rather than this instance, so the destructor's Clear
  // reaches what the event was given.
  NetAccess.GetProgressEvent().Bind(&OnDownloadProgress, self_.get(), 0);
  // The handler only redraws: the download never waits for the UI thread, which shows the latest counts.
  NetAccess.GetTransfer().SetProgressDelivery(
      rg_Pelor_ShiChuang_WangLao::rg_WangLaoChuanShuLei::ProgressDelivery::kLatestWithoutWaiting);
}

CWString PathFieldText(const CWString& install_folder) {
  return CWString::Concat(CWString(L"固定目录:"), install_folder);
}

void ResolveInstallLocations() {
  using vexo::sys::GetSpecialFolder;
  // An empty default, so an absent registry value reads as empty and the next source is tried.
  const CWString no_default;
  CWString folder =
      vexo::sys::ReadRegistryText(CWString(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesPath"), no_default);
  if (folder.IsEmpty()) {
    folder = vexo::sys::ReadRegistryText(CWString(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProgramFilesDir"),
                                         no_default);
  }
  if (folder.IsEmpty()) {
    // Last resort is the roaming application-data folder; any trailing backslash is dropped below.
    folder = GetSpecialFolder(vexo::sys::kAppData);
    // Only a backslash in the last position can match.
    const int length = folder.GetLength();
    // For a path 20 characters long the search covers only index 19; an empty path searches from
    // index 0.
    folder.Replace(L"\\", L"", length > 0 ? length - 1 : 0, 1);
  }
  // A folder "D:\Programs" gives "D:\Programs\VexoProxy\", ending in the backslash the folder
  // fields keep.
  rg_Global::InstallFolder = CWString::Concat(CWString::Concat(folder, L"\\"), L"VexoProxy\\");
  vexo::sys::CreateFolderTree(rg_Global::InstallFolder.GetText());
  // Empty when no folder of the run's own could be made: the install then fails before downloading.
  rg_Global::TempFolder = vexo::app::MakeWorkingFolder(L"VexoProxy_temp");
  // Same rule as TempFolder: empty when no folder of the run's own could be made.
  rg_Global::BackupFolder = vexo::app::MakeWorkingFolder(L"VexoProxy_Backup");
  rg_Global::PathEdit.SetText(PathFieldText(rg_Global::InstallFolder));
}

}  // namespace rg_Pelor_ChengXu
