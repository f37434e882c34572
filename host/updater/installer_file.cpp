/*
 * Turns a verified download into an installer on disk plus the command that starts it. place()
 * writes the bytes to a file, or unpacks a zip archive and picks the installer in it, and the
 * resulting path feeds the command. On success the new folder stays, and its path goes to the
 * caller.
 */
#include "updater/installer_file.h"

#include <fstream>

#include "updater/path_text.h"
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
    return dir / path_from_utf8(*installer);
  }
  // A Linux executable ends here, since zip archives have already returned above.
  if (download.kind != InstallerKind::nsis && download.kind != InstallerKind::msi)
    return Error("the release for this platform is not a Windows installer");
  const auto file = dir / (download.kind == InstallerKind::msi ? "installer.msi" : "installer.exe");
  std::ofstream out(file, std::ios::binary);
  out.write(download.bytes.data(), static_cast<std::streamsize>(download.bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails late, as on a full disk, still shows
  // in the check below.
  out.close();
  if (!out) return Error("cannot write the installer to " + utf8_of(file));
  return file;
}

}  // namespace

std::expected<PreparedInstaller, std::string> prepare_windows_installer(
    const VerifiedDownload& download, const WindowsInstallOptions& options) {
  auto dir = make_temp_dir(options.temp_parent);
  if (!dir) return Error(dir.error());
  auto file = place(download, *dir, options);
  if (!file) {
    // The error_code form keeps a failed removal from throwing and so hiding place()'s error.
    std::error_code ec;
    std::filesystem::remove_all(*dir, ec);
    return Error(file.error());
  }
  // The extension decides, not download.kind, because a zip archive may hold either kind.
  if (file->extension() == ".msi")
    return PreparedInstaller{
        msi_command(utf8_of(*file), options.mode, options.current_args, options.system_root), *dir,
        *file};
  return PreparedInstaller{nsis_command(utf8_of(*file), options.mode, options.current_args), *dir,
                           *file};
}

}  // namespace lucidra::updater
