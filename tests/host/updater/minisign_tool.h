// Keys and signatures made by the real minisign tool.
#pragma once

#include "fixtures.h"

namespace lucidra::updater::testing {

// A key pair made by the minisign tool, without a password.
struct MinisignKey {
  explicit MinisignKey(const TempDir& dir, const std::string& name)
      : public_file(dir / (name + ".pub")), secret_file(dir / (name + ".key")) {
    run(std::string(LUCIDRA_MINISIGN) + " -G -W -p " + shell_word(public_file) + " -s " +
        shell_word(secret_file));
  }
  // The update settings' form: Base64 of the whole public-key file.
  std::string pubkey() const { return base64(read_text(public_file)); }

  // The signature file's text for `file`, prehashed unless `legacy`.
  std::string sign(const std::filesystem::path& file, bool legacy = false,
                   const std::string& trusted_comment = "") const {
    const auto signature = file.string() + ".minisig";
    run(std::string(LUCIDRA_MINISIGN) + " -S" + (legacy ? " -l" : "") + " -s " +
        shell_word(secret_file) + " -x " + shell_word(signature) + " -m " + shell_word(file) +
        (trusted_comment.empty() ? "" : " -t '" + trusted_comment + "'"));
    return read_text(signature);
  }

  std::filesystem::path public_file;
  std::filesystem::path secret_file;
};

}  // namespace lucidra::updater::testing
