/*
 * Asks for the installer's trusted signer, then for the program's own signer, and accepts the
 * installer only if both match or the program is unsigned.
 */
#include "updater/publisher_check.h"

namespace lucidra::updater {

std::expected<std::optional<std::string>, std::string> check_publisher(
    const std::filesystem::path& installer, const std::filesystem::path& program,
    const CodeSigning& signing) {
  // This comes first so that an untrusted installer is refused even when the program itself is
  // unsigned.
  auto installer_signer = signing.trusted_signer(installer);
  if (!installer_signer)
    return std::unexpected("the installer's signature is not trusted: " + installer_signer.error());
  auto own_signer = signing.signer(program);
  if (!own_signer) return std::unexpected("cannot tell this program's publisher: " + own_signer.error());
  if (!*own_signer)
    return "this program carries no signature (a development build), so the installer's signer \"" +
           *installer_signer + "\" was not compared with its own";
  // The subjects are compared as exact text, so a difference in case or spacing also refuses.
  if (**own_signer != *installer_signer)
    return std::unexpected("the installer is signed by \"" + *installer_signer +
                           "\", not by this program's publisher \"" + **own_signer + "\"");
  return std::nullopt;
}

}  // namespace lucidra::updater
