// The Authenticode signature of a Windows program or installer file: whether the system trusts
// it, and whose it is.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace lucidra::platform {

// The system's own check before it runs a downloaded program: the signature is valid, the file
// is unchanged since it was signed, and the signer chains to a trusted root. Gives the subject
// of the verified signer's certificate, as code_signer_subject names it. Revocation is not
// asked for: a machine that cannot reach the authority must still install.
std::expected<std::string, std::string> verify_code_signature(const std::filesystem::path& file);

// The subject of the certificate that signed `file`, as its distinguished name in X.500 text;
// nothing when the file carries no signature. Says nothing about the signature's validity.
std::expected<std::optional<std::string>, std::string> code_signer_subject(
    const std::filesystem::path& file);

}  // namespace lucidra::platform
