#include "updater/installer_file.h"

#include <fstream>

#include "updater/temp_dir.h"
#include "updater/zip_unpack.h"

namespace lucidra::updater {
namespace {

using Error = std::unexpected<std::string>;

std::expected<std::filesystem::path, std::string> place(const VerifiedDownload& download,
                                                        const std::filesystem::path& dir,
                                                        const WindowsInstallOptions& options) {
  if (download.kind == InstallerKind::zip) {
    auto files = unpack_zip(download.data(), dir, options.max_unpacked);
    if (!files) return Error(files.error());
    auto installer = pick_installer(*files);
    if (!installer) return Error(installer.error());
    return dir / *installer;
  }
  if (download.kind != InstallerKind::nsis && download.kind != InstallerKind::msi)
    return Error("the release for this platform is not a Windows installer");
  const auto file = dir / (download.kind == InstallerKind::msi ? "installer.msi" : "installer.exe");
  std::ofstream out(file, std::ios::binary);
  out.write(download.bytes.data(), static_cast<std::streamsize>(download.bytes.size()));
  out.close();
  if (!out) return Error("cannot write the installer to " + file.string());
  return file;
}

}  // namespace

std::expected<InstallerCommand, std::string> prepare_windows_installer(
    const VerifiedDownload& download, const WindowsInstallOptions& options) {
  auto dir = make_temp_dir(options.temp_parent);
  if (!dir) return Error(dir.error());
  auto file = place(download, *dir, options);
  if (!file) {
    std::error_code ec;
    std::filesystem::remove_all(*dir, ec);
    return Error(file.error());
  }
  if (file->extension() == ".msi")
    return msi_command(file->string(), options.mode, options.current_args, options.system_root);
  return nsis_command(file->string(), options.mode, options.current_args);
}

}  // namespace lucidra::updater
