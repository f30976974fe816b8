#include "app/install_worker.h"

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "app/address_fallback.h"
#include "app/close_guard.h"
#include "app/download_meter.h"
#include "app/install_log.h"
#include "app/installer_state.h"
#include "app/installer_window.h"
#include "app/package_addresses.h"
#include "app/phases/download.h"
#include "app/phases/package_lock.h"
#include "app/phases/package_version.h"
#include "app/phases/register.h"
#include "app/phases/signature.h"
#include "app/phases/unpack.h"
#include "app/phases/verify.h"
#include "app/package_public_key.h"
#include "app/progress_percent.h"
#include "net/server_certificate_check.h"
#include "net/system_proxy.h"
#include "runtime/win/com_ptr.h"
#include "sys/special_folder.h"
#include "xcgui/xcgui.h"

namespace rg_Pelor_ChengXu {

namespace {

using vexo::app::InstallFailure;
using vexo::app::InstallOutcome;

CWString PackagePath() { return CWString::Concat(rg_Global::TempFolder, L"installpack.zip"); }

// With a public key built in, the package must come with its signed statement from `address` + ".sig",
// which must verify against the held `package`, name this product and a version no older than the
// installed one or the minimum of the build. On success `version` receives the package's signed version.
InstallOutcome CheckSignature(const CWString& address, const vexo::app::DownloadOptions& options,
                              const vexo::app::PackageLock& package, CWString& version) {
  InstallOutcome outcome;
#ifdef VEXO_PACKAGE_PUBLIC_KEY_BYTES
  static const std::vector<std::uint8_t> kPublicKey = {VEXO_PACKAGE_PUBLIC_KEY_BYTES};
  // An empty answer is no package at all, whatever its signature says.
  if (package.Size() == 0) {
    outcome.failure = InstallFailure::kDamagedPackage;
    return outcome;
  }
  const CWString signature = CWString::Concat(PackagePath(), L".sig");
  vexo::app::DownloadOptions signature_options = options;
  signature_options.reuse_connection = true;
  outcome = vexo::app::DownloadPackage(rg_Global::NetAccess, CWString::Concat(address, L".sig"),
                                       signature, signature_options);
  if (outcome.failure == InstallFailure::kHttpStatus && outcome.http_status == 404) {
    outcome = InstallOutcome();
    outcome.failure = InstallFailure::kSignatureMissing;
  }
  if (!outcome.ok()) return outcome;
  vexo::app::PackageStatement statement;
  switch (vexo::app::VerifyPackageSignature(package, signature, kPublicKey, &statement)) {
    case vexo::app::SignatureCheck::kValid:
      break;
    case vexo::app::SignatureCheck::kMissing:
      outcome.failure = InstallFailure::kSignatureMissing;
      return outcome;
    default:
      outcome.failure = InstallFailure::kSignatureInvalid;
      return outcome;
  }
  // The product's name in package statements is the name of its uninstall key.
  CWString product;
  product.SetFromUtf8(statement.product.c_str());
  if (std::wcscmp(product.GetText(), rg_Global::ProductKeyName.GetText()) != 0) {
    vexo::app::LogFormat(L"signature: the statement is for the product %s", product.GetText());
    outcome.failure = InstallFailure::kSignatureInvalid;
    return outcome;
  }
  outcome = vexo::app::CheckPackageVersion(statement.version, rg_Global::ProductKeyName, VEXO_PACKAGE_MINIMUM_VERSION);
  if (outcome.ok()) version.SetFromUtf8(statement.version.c_str());
#else
  (void)address;
  (void)options;
  (void)package;
  (void)version;
#endif
  return outcome;
}

bool ClientArrived() {
  const CWString client = CWString::Concat(rg_Global::InstallFolder, rg_Global::ClientExeName);
  const DWORD attributes = ::GetFileAttributesW(client.GetText());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

InstallOutcome UnpackAndRegister(const CWString& version) {
  const CWString package = PackagePath();
  const CWString seven_zip = CWString::Concat(vexo::sys::GetSpecialFolder(vexo::sys::kSystem), L"7z.exe");
  InstallOutcome outcome = vexo::app::UnpackPackage(seven_zip, package, rg_Global::InstallFolder);
  if (!outcome.ok()) return outcome;
  if (!ClientArrived()) {
    vexo::app::LogFormat(L"check: %s%s is missing after the unpack", rg_Global::InstallFolder.GetText(),
                         rg_Global::ClientExeName.GetText());
    outcome.failure = InstallFailure::kClientMissing;
    return outcome;
  }
  vexo::app::ProductRegistration product{rg_Global::InstallFolder, rg_Global::ClientExeName,
                                         version, rg_Global::ProductKeyName};
  return vexo::app::RegisterProduct(product);
}

// Whether progress reports are the package's: the signature file's small download that follows must not
// take over the bar and the status line.
std::atomic<bool> package_progress{false};

// UI-thread callback: the status line names the step after the download (a text of static storage).
vint ShowStep(vint text) { return rg_Global::StatusText.SetText(CWString(reinterpret_cast<const wchar_t*>(text))); }

// UI-thread callback: the status line says which automatic retry is coming.
vint ShowRetry(vint retry) {
  CWString text;
  text.Format(L"网络中断，正在重试 (%d/3)…", static_cast<int>(retry));
  return rg_Global::StatusText.SetText(text);
}

// UI-thread callback: the status line says that another server is being tried, and the bar starts again.
vint ShowMovingOn(vint) {
  const CWString text(L"正在尝试其他服务器…");
  vexo::app::LogFormat(L"status: %s", text.GetText());
  rg_Global::ProgressBar.SetPos(0);
  rg_Global::ProgressBar.Redraw(FALSE);
  return rg_Global::StatusText.SetText(text);
}

// One address's turn: the package from `address` with its automatic retries, its signature and the
// archive check. From the end of its download on, `package` holds it against writing and deleting. On
// success `fetched` receives the size the product takes once unpacked and the package's version.
InstallOutcome FetchFrom(const CWString& address, vexo::app::PackageLock& package, FetchedPackage& fetched) {
  vexo::app::DownloadOptions options;
  options.on_retry = [](int retry, int) { XC_CallUiThread(&ShowRetry, retry); };
  // The proxy the user set up for Windows for this address, if any; none means a direct connection.
  options.proxy = vexo::net::SystemProxyFor(address);
  package = vexo::app::PackageLock();
  package_progress = true;
  InstallOutcome outcome = vexo::app::DownloadPackage(rg_Global::NetAccess, address, PackagePath(), options);
  // The download has delivered its last report before it returned.
  package_progress = false;
  if (outcome.ok()) {
    package = vexo::app::PackageLock(PackagePath());
    // Whoever holds the file open for writing could change it after any check.
    if (!package) outcome.failure = InstallFailure::kDiskWrite;
  }
  if (outcome.ok()) {
    XC_CallUiThread(&ShowStep, reinterpret_cast<vint>(L"正在校验安装包…"));
    outcome = CheckSignature(address, options, package, fetched.version);
    // A package that failed its check is not kept where it could be taken for a good one.
    if (!outcome.ok()) {
      package = vexo::app::PackageLock();
      ::DeleteFileW(PackagePath().GetText());
    }
  }
  if (outcome.ok()) {
    XC_CallUiThread(&ShowStep, reinterpret_cast<vint>(L"正在安装，请稍候…"));
    outcome = vexo::app::VerifyPackage(PackagePath(), &fetched.unpacked_bytes);
  }
  return outcome;
}

}  // namespace

InstallOutcome InstallPackage(const FetchedPackage& package) {
  vexo::win::ScopedComInit com;
  InstallOutcome outcome = vexo::app::CheckRoom(rg_Global::InstallFolder, package.unpacked_bytes);
  if (!outcome.ok()) return outcome;
  vexo::app::EnterSystemChanges();
  outcome = UnpackAndRegister(package.version);
  vexo::app::LeaveSystemChanges();
  return outcome;
}

DWORD WINAPI InstallWorker(LPVOID) {
  vexo::win::ScopedComInit com;
  // Held from the end of the download to the end of the unpack: the bytes checked are the bytes unpacked.
  vexo::app::PackageLock package;
  FetchedPackage fetched;
  fetched.version = rg_Global::VersionText;
  InstallOutcome outcome;
  // Without a download folder of the run's own there is no safe place for the package.
  if (rg_Global::TempFolder.IsEmpty()) {
    outcome.failure = InstallFailure::kDiskWrite;
  } else {
    outcome = vexo::app::TryAddressesInOrder(
        vexo::app::PackageAddresses(),
        [&package, &fetched](const CWString& address) { return FetchFrom(address, package, fetched); },
        [] { XC_CallUiThread(&ShowMovingOn, 0); });
  }
  if (outcome.ok()) outcome = InstallPackage(fetched);
  package = vexo::app::PackageLock();
  vexo::app::LogFormat(L"outcome: %s", outcome.ok() ? L"installed" : vexo::app::FailureName(outcome.failure));
  if (outcome.ok()) {
    XC_CallUiThread(&ShowDonePage, 0);
  } else {
    // The call waits for the UI thread, so the outcome outlives its use there.
    XC_CallUiThread(&ShowFailurePage, reinterpret_cast<vint>(&outcome));
  }
  return 0;
}

std::int32_t OnDownloadProgress(CPelObject*, CPelObject* source, std::uint32_t, std::int64_t download_total,
                                std::int64_t downloaded, std::int64_t, std::int64_t) {
  if (source != &rg_Global::NetAccess || !package_progress) return 0;
  // A resumed transfer counts on from the bytes held before it.
  const std::int64_t base = vexo::app::DownloadProgressBase();
  const std::int64_t total = download_total > 0 ? base + download_total : 0;
  const std::int64_t received = base + downloaded;
  const int position = vexo::app::ProgressPercent(total, received);
  if (position != rg_Global::ProgressBar.GetPos()) {
    rg_Global::ProgressBar.SetPos(position);
    rg_Global::ProgressBar.Redraw(FALSE);
  }
  static vexo::app::DownloadMeter meter;
  if (received > 0 && meter.Report(total, received, ::GetTickCount())) rg_Global::StatusText.SetText(meter.Text());
  return 0;
}

void PrepareDownload() {
  vexo::net::PrepareServerChecks();
  vexo::net::PrepareSystemProxyFor(vexo::app::PackageAddresses().front());
}

bool StartInstallWorker() {
  HANDLE thread = ::CreateThread(nullptr, 0, &InstallWorker, nullptr, 0, nullptr);
  if (thread == nullptr) return false;
  ::CloseHandle(thread);
  return true;
}

}  // namespace rg_Pelor_ChengXu
