// Verification of minisign signatures: the Ed25519 public key and signature file formats, the
// prehashed ("ED", BLAKE2b-512 of the file) and legacy ("Ed", the file itself) forms, and the
// global signature that binds the trusted comment to the file signature.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace lucidra::updater {

struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

struct Signature {
  bool prehashed = true;
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<unsigned char, 64> global_signature{};
};

// `text` is a minisign public-key file: a comment line, then the Base64 key line.
std::expected<PublicKey, std::string> parse_public_key(std::string_view text);
// `text` is a minisign signature file: comment, signature line, trusted comment, global signature;
// lines after these four are ignored, as the minisign tool ignores them.
std::expected<Signature, std::string> parse_signature(std::string_view text);

// Standard Base64 with padding, as the update settings and the manifest carry these files.
std::expected<std::string, std::string> decode_base64(std::string_view text);

std::expected<void, std::string> verify(const PublicKey& key, const Signature& signature,
                                        std::span<const unsigned char> data);

}  // namespace lucidra::updater
