// The second check of a downloaded Windows installer, after its minisign signature: its
// Authenticode signature is trusted and names the same publisher as the running program's own,
// so that a stolen release key alone cannot start someone else's installer.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lucidra::updater {

// The system's code-signing facilities (platform/code_signature.h), passed in so that the
// rules below are tested without Windows.
struct CodeSigning {
  // The subject of the file's trusted signer, or why its signature is not trusted.
  std::function<std::expected<std::string, std::string>(const std::filesystem::path&)> trusted_signer;
  // The subject of the file's signer, nothing when the file is unsigned.
  std::function<std::expected<std::optional<std::string>, std::string>(const std::filesystem::path&)>
      signer;
};

// Fails with the reason to refuse the installer. Succeeds with a note for the log when this
// program is unsigned (a development build), so that only the installer's signature was checked.
std::expected<std::optional<std::string>, std::string> check_publisher(
    const std::filesystem::path& installer, const std::filesystem::path& program,
    const CodeSigning& signing);

}  // namespace lucidra::updater
