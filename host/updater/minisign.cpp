/*
 * Parses minisign key and signature files and verifies data against them, with libsodium doing the
 * Base64 and the cryptography. The parsers split the text into lines, decode the Base64 ones to an
 * exact length and cut the bytes into fields by fixed offsets. verify then needs two signatures to
 * hold: one over the file and one over the first signature plus the trusted comment. Each step
 * that needs the library asks sodium() for it and passes its error on.
 */
#include "updater/minisign.h"

#include <algorithm>
#include <vector>

#include "updater/sodium_library.h"

namespace lucidra::updater {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Lines of a small text file; a "\r" before the line feed belongs to the line ending.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into text, which must outlive them. A final line feed adds no empty line:
  // "a\nb\n" gives two lines, "a\n\n" gives "a" and an empty one.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The exact length is what lets the callers copy from fixed offsets without further checks.
template <std::size_t N>
std::expected<std::array<unsigned char, N>, std::string> decode_exact(std::string_view line,
                                                                      std::string_view what) {
  auto bytes = decode_base64(line);
  if (!bytes || bytes->size() != N)
    return std::unexpected(std::string(what) + " is not Base64 of " + std::to_string(N) + " bytes");
  std::array<unsigned char, N> out;
  std::copy(bytes->begin(), bytes->end(), out.begin());
  return out;
}

}  // namespace

std::expected<std::string, std::string> decode_base64(std::string_view text) {
  auto library = sodium();
  if (!library) return std::unexpected(library.error());
  // Room for three bytes per four characters, plus one spare group for a remainder: 56 characters
  // give 45 bytes of space for the 42 of a public key.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // With an end pointer given, the decoder can succeed after stopping at a foreign character.
  // Comparing end with the end of the text refuses such input, a trailing line feed included.
  if ((*library)->base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                             text.size(), nullptr, &length, &end,
                             sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::unexpected("invalid Base64");
  out.resize(length);
  return out;
}

std::expected<PublicKey, std::string> parse_public_key(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 2) return std::unexpected("the public key is not a minisign public-key file");
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key.
  auto raw = decode_exact<42>(lines[1], "the public key line");
  if (!raw) return std::unexpected(raw.error());
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd')
    return std::unexpected("the public key is not an Ed25519 minisign key");
  PublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

std::expected<Signature, std::string> parse_signature(std::string_view text) {
  // The verifying tool reads the first four lines and ignores whatever follows them.
  auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix))
    return std::unexpected("the signature is not a minisign signature file");
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  auto raw = decode_exact<74>(lines[1], "the signature line");
  if (!raw) return std::unexpected(raw.error());
  auto global = decode_exact<64>(lines[3], "the global signature");
  if (!global) return std::unexpected(global.error());
  Signature sig;
  if ((*raw)[0] != 'E' || ((*raw)[1] != 'D' && (*raw)[1] != 'd'))
    return std::unexpected("the signature uses an unknown algorithm");
  sig.prehashed = (*raw)[1] == 'D';
  std::copy_n(raw->begin() + 2, 8, sig.key_id.begin());
  std::copy_n(raw->begin() + 10, 64, sig.signature.begin());
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  sig.global_signature = *global;
  return sig;
}

std::expected<void, std::string> verify(const PublicKey& key, const Signature& sig,
                                        std::span<const unsigned char> data) {
  auto library = sodium();
  if (!library) return std::unexpected(library.error());
  // The ids are compared first so that a different key gets its own message instead of a plain
  // mismatch.
  if (key.key_id != sig.key_id)
    return std::unexpected("the signature was made with another key than the trusted one");

  // Declared outside the if because message may point to it until the check below.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest;
  std::span<const unsigned char> message = data;
  if (sig.prehashed) {
    (*library)->generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    message = digest;
  }
  if ((*library)->sign_verify_detached(sig.signature.data(), message.data(), message.size(),
                                       key.key.data()) != 0)
    return std::unexpected("the signature does not match the file");

  // The signed bytes are the 64 of the signature, then the comment without its prefix or line
  // ending: a 20-byte comment makes 84.
  std::vector<unsigned char> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if ((*library)->sign_verify_detached(sig.global_signature.data(), global.data(), global.size(),
                                       key.key.data()) != 0)
    return std::unexpected("the trusted comment's signature does not verify");
  return {};
}

}  // namespace lucidra::updater
