/*
 * Checks the minisign parser and verifier against keys and signatures made by the real tool.
 * Public keys and signature files are parsed first, and verify then combines a key, a signature
 * and the file's bytes. The fixture supplies a key pair and a signed file; the tampering test
 * alters one thing at a time and checks which step refuses it. Malformed files are covered
 * separately, without the tool, because they must already fail in parsing.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include "minisign_tool.h"

namespace lucidra::updater {
namespace {

using testing::MinisignKey;
using testing::TempDir;

// The span only borrows the string's memory, so the string must outlive its use. A temporary is
// fine within a single call expression.
std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Flips one bit of the Base64 line `line` (0-based) of a minisign file, at byte `at`.
std::string flip_in_line(const std::string& file, int line, std::size_t at) {
  std::size_t start = 0;
  for (int i = 0; i < line; ++i) start = file.find('\n', start) + 1;
  const std::size_t end = file.find('\n', start);
  // The flip is done on the decoded bytes, so the line stays valid Base64 of the same length. The
  // file therefore still parses, and it is left to verify to notice the change.
  auto raw = decode_base64(std::string_view(file).substr(start, end - start));
  (*raw)[at] ^= 0x01;
  return file.substr(0, start) + testing::base64(*raw) + file.substr(end);
}

// The member order matters: key_ writes its files into dir_ as it is constructed, so dir_ must
// come first. Destruction runs the other way, and the directory goes last.
class Minisign : public ::testing::Test {
 protected:
  void SetUp() override { testing::write_text(file_, content_); }
  TempDir dir_;
  MinisignKey key_{dir_, "release"};
  std::filesystem::path file_ = dir_ / "installer.exe";
  std::string content_ = "MZ" + std::string(100'000, 'x');
};

TEST_F(Minisign, AcceptsTheToolsPrehashedAndLegacySignatures) {
  auto key = parse_public_key(*decode_base64(key_.pubkey()));
  ASSERT_TRUE(key.has_value()) << key.error();
  for (bool legacy : {false, true}) {
    // The trusted comment contains a tab and must come back whole. The tool prehashes unless told
    // otherwise, so the flag in the parsed signature is the opposite of legacy.
    auto signature = parse_signature(key_.sign(file_, legacy, "timestamp:1\tfile:installer.exe"));
    ASSERT_TRUE(signature.has_value()) << signature.error();
    EXPECT_EQ(signature->prehashed, !legacy);
    EXPECT_EQ(signature->trusted_comment, "timestamp:1\tfile:installer.exe");
    auto verified = verify(*key, *signature, bytes_of(content_));
    EXPECT_TRUE(verified.has_value()) << (legacy ? "legacy: " : "prehashed: ") << verified.error();
  }
}

TEST_F(Minisign, IgnoresLinesAfterTheGlobalSignatureAsTheToolDoes) {
  auto key = *parse_public_key(*decode_base64(key_.pubkey()));
  const auto signature_file = dir_ / "extended.minisig";
  // The additions cover a last line with and without a newline, and blank lines in between.
  for (const std::string extra : {"one more line\n", "one more line", "\n\nand two more\n"}) {
    const std::string text = key_.sign(file_) + extra;
    testing::write_text(signature_file, text);
    // The tool's own -V check is run on the same extended file, so the parser is held to the
    // tool's behaviour and not to an assumption.
    testing::run(std::string(LUCIDRA_MINISIGN) + " -V -p " + testing::shell_word(key_.public_file) +
                 " -x " + testing::shell_word(signature_file) + " -m " + testing::shell_word(file_));
    auto signature = parse_signature(text);
    ASSERT_TRUE(signature.has_value()) << extra << ": " << signature.error();
    auto verified = verify(key, *signature, bytes_of(content_));
    EXPECT_TRUE(verified.has_value()) << extra << ": " << verified.error();
  }
}

TEST_F(Minisign, RefusesEveryTampering) {
  auto key = *parse_public_key(*decode_base64(key_.pubkey()));
  const MinisignKey other(dir_, "other");
  const auto other_key = *parse_public_key(*decode_base64(other.pubkey()));
  std::string changed = content_;
  // Turns one "x" into "X" and keeps the length, so only the content differs.
  changed[50'000] ^= 0x20;

  for (bool legacy : {false, true}) {
    const std::string good = key_.sign(file_, legacy);
    std::string comment = good;
    // The search text is 18 characters long, so the insertion lands at the start of the comment's
    // own text. The leading newline is needed: without it, the search would already match inside
    // "untrusted comment: " on the first line.
    comment.insert(comment.find("\ntrusted comment: ") + 18, "x");
    std::string untrusted = good;  // not covered by any signature
    untrusted.insert(untrusted.find("untrusted comment: ") + 19, "x");
    EXPECT_TRUE(verify(key, *parse_signature(untrusted), bytes_of(content_)).has_value());
    struct Case {
      const char* what;
      std::string signature;
      PublicKey key;
      std::string data;
      const char* error;
    } cases[] = {
        {"changed file", good, key, changed, "does not match the file"},
        {"shorter file", good, key, content_.substr(1), "does not match the file"},
        {"changed signature", flip_in_line(good, 1, 20), key, content_, "does not match the file"},
        {"changed trusted comment", comment, key, content_, "trusted comment"},
        {"changed global signature", flip_in_line(good, 3, 5), key, content_, "trusted comment"},
        {"changed key id", flip_in_line(good, 1, 3), key, content_, "another key"},
        {"another trusted key", good, other_key, content_, "another key"},
    };
    for (const auto& c : cases) {
      auto signature = parse_signature(c.signature);
      ASSERT_TRUE(signature.has_value()) << c.what;
      auto verified = verify(c.key, *signature, bytes_of(c.data));
      ASSERT_FALSE(verified.has_value()) << c.what << (legacy ? " (legacy)" : "");
      EXPECT_NE(verified.error().find(c.error), std::string::npos)
          << c.what << ": " << verified.error();
    }
    // Same key id, another key: only the signature check can tell.
    PublicKey impostor = other_key;
    impostor.key_id = key.key_id;
    EXPECT_FALSE(verify(impostor, *parse_signature(good), bytes_of(content_)).has_value());
  }
}

TEST(MinisignFiles, RefusesMalformedFiles) {
  const std::string key_line = "RWSmaMYqOYrE69jZXHcrpvTD2oq9ZmCkWgdFS+y3XtvFyK/ZbIq3lZYA";
  EXPECT_TRUE(parse_public_key("untrusted comment: x\n" + key_line + "\n").has_value());
  // Refused in turn: empty text, a key without its comment line, a surplus line, a key three bytes
  // too short, and one of the right length with different leading bytes.
  for (std::string bad :
       {std::string(""), key_line, "untrusted comment: x\n" + key_line + "\nmore\n",
        "untrusted comment: x\n" + key_line.substr(4) + "\n",
        "untrusted comment: x\nRVNt" + key_line.substr(4) + "\n"})
    EXPECT_FALSE(parse_public_key(bad).has_value()) << bad;

  const std::string sig = std::string(99, 'A') + "=";  // 74 zero bytes: no known algorithm
  // 86 letters and two padding signs decode to 64 bytes, the length of a signature. The last case
  // below thus has the right shape throughout and fails on its algorithm bytes.
  const std::string global = std::string(85, 'A') + "A==";
  for (std::string bad : {std::string(""), "u\n" + sig + "\ntrusted comment: t\n",
                          "u\n" + sig + "\nnot trusted: t\n" + global + "\n",
                          "u\n" + sig + "\ntrusted comment: t\n" + global + "\n"})
    EXPECT_FALSE(parse_signature(bad).has_value()) << bad;
}

TEST(MinisignFiles, ReadsTheDevelopmentKeyOfTheBuildSettings) {
  // The committed key that development builds trust, in the settings' 152-character form.
  const std::string b64 =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRUJDNDhBMzkyQUM2NjhBNgpSV1NtYU1ZcU9Z"
      "ckU2OWpaWEhjcnB2VEQyb3E5Wm1Da1dnZEZTK3kzWHR2RnlLL1piSXEzbFpZQQo=";
  // Catches a slip in the literal, which is split over two lines, before it is decoded.
  ASSERT_EQ(b64.size(), 152u);
  auto key = parse_public_key(*decode_base64(b64));
  ASSERT_TRUE(key.has_value()) << key.error();
  // minisign prints the key id as a little-endian number.
  const std::array<unsigned char, 8> id{0xA6, 0x68, 0xC6, 0x2A, 0x39, 0x8A, 0xC4, 0xEB};
  // The id is kept in file order. Read from the last byte to the first, it gives EBC48A392AC668A6,
  // the form that the tool prints.
  EXPECT_EQ(key->key_id, id);
}

}  // namespace
}  // namespace lucidra::updater
