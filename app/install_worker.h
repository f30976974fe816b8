// The install worker: the background thread that downloads, verifies, unpacks and registers the product,
// and the progress handler that moves the progress bar while it downloads.
#pragma once

#include <cstdint>

#include "app/install_outcome.h"
#include "runtime/pel_object.h"
#include "runtime/w_string.h"
#include "runtime/win/windows_api.h"

namespace rg_Pelor_ChengXu {

// Thread procedure (no parameter): COM for the thread; the download with its signature and archive checks
// from each package address in turn (app/address_fallback.h), then InstallPackage; hands the done page or
// the failure page (with the last address's failure) to the UI thread. Started by StartInstallWorker.
DWORD WINAPI InstallWorker(LPVOID parameter);

// What a whole, checked download hands to the install.
struct FetchedPackage {
  // The bytes the product takes once unpacked.
  std::int64_t unpacked_bytes = 0;
  // The version the uninstall entry records: the package's signed version, or the installer's own version
  // text in a build without a package key.
  CWString version;
};

// The steps after a whole, checked download, on the worker thread, while the package is held against
// writing: room for the product, the unpack, a check that the client program arrived, the shortcuts and the
// uninstall entry. A close of the window while they run is held back until they end. Returns the first
// failure.
vexo::app::InstallOutcome InstallPackage(const FetchedPackage& package);

// Progress handler of NetAccess (UI thread): moves the progress bar to the whole percentage, touching it
// only when that number changes. Ignores events of any other source. Always 0.
std::int32_t OnDownloadProgress(CPelObject* owner, CPelObject* source, std::uint32_t user_value,
                                std::int64_t download_total, std::int64_t downloaded, std::int64_t upload_total,
                                std::int64_t uploaded);

// Starts, on threads of their own, what the download needs before the click: the trusted roots of the
// server check and the system proxy's choice for the first package address. Call once the start page shows.
void PrepareDownload();

// Starts InstallWorker on a new thread (the handle is not kept). false when no thread could be created.
bool StartInstallWorker();

}  // namespace rg_Pelor_ChengXu
