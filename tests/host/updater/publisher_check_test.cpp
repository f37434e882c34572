/*
 * Checks the rule that decides whether an installer may run, by who signed it. check_publisher
 * gets two paths and a CodeSigning pair of functions, one that returns a file's trusted signer and
 * one that returns the signer a file merely names. The tests replace both with fixed answers, so
 * no real signatures are needed. The outcome is a refusal text, a plain success, or a success with
 * a note for the log.
 */
#include "updater/publisher_check.h"

#include <gtest/gtest.h>

#include <map>

namespace lucidra::updater {
namespace {

using Signer = std::expected<std::optional<std::string>, std::string>;
using Trusted = std::expected<std::string, std::string>;

const std::string kPublisher = "O=Brennoc, CN=Lucidra";
const std::string kOther = "O=Brennoc, CN=Someone else";

// What the system says of the installer and of the program: the installer's trusted signer,
// and the signer that each file names whether or not it is trusted.
CodeSigning signing(Trusted installer_trusted, Signer installer_names, Signer program_names) {
  // Only these two paths are known. at() throws for any other, so a question about an unexpected
  // file fails the test.
  std::map<std::filesystem::path, Signer> names{{"setup.exe", installer_names},
                                                {"lucidra-desktop.exe", program_names}};
  // The lambdas capture by copy because they outlive this function's parameters. Asking whether
  // any file but the installer is trusted yields an error, which would show up as an unexpected
  // refusal.
  return {[installer_trusted](const std::filesystem::path& file) -> Trusted {
            if (file != "setup.exe") return std::unexpected("asked to trust " + file.string());
            return installer_trusted;
          },
          [names](const std::filesystem::path& file) { return names.at(file); }};
}

TEST(PublisherCheck, TheInstallerMustBeTrustedAndFromThisProgramsPublisher) {
  const auto untrusted = std::unexpected(std::string("it carries no signature"));
  // When both refusal and note are empty, the check must succeed silently. Subjects are compared
  // exactly, so a longer name or other letter case is refused. A program with no signature skips
  // that comparison and leaves a note, but the installer must still be trusted. A failure to read
  // the program's signature is not the same as having none, and is refused.
  struct Case {
    const char* what;
    CodeSigning signing;
    std::optional<std::string> refusal;  // a part of the error text, or nothing for success
    std::optional<std::string> note;     // a part of the note for the log
  } cases[] = {
      {"the same publisher", signing(kPublisher, kPublisher, kPublisher), {}, {}},
      {"another publisher", signing(kOther, kOther, kPublisher),
       "the installer is signed by \"" + kOther + "\", not by this program's publisher \"" +
           kPublisher + "\"",
       {}},
      {"a subject that only begins like the program's",
       signing(kPublisher + " Ltd", kPublisher + " Ltd", kPublisher), "not by this program's", {}},
      {"a subject in another case", signing("O=BRENNOC, CN=Lucidra", "O=BRENNOC, CN=Lucidra", kPublisher),
       "not by this program's", {}},
      {"an unsigned installer", signing(untrusted, std::nullopt, kPublisher),
       "the installer's signature is not trusted: it carries no signature", {}},
      {"an untrusted signature that names this program's publisher",
       signing(std::unexpected(std::string("its signer does not chain to a trusted root")),
               kPublisher, kPublisher),
       "not trusted: its signer does not chain to a trusted root", {}},
      {"an unsigned program and an installer of any trusted publisher",
       signing(kOther, kOther, std::nullopt), {},
       "this program carries no signature (a development build), so the installer's signer \"" +
           kOther + "\" was not compared with its own"},
      {"an unsigned program and an unsigned installer", signing(untrusted, std::nullopt, std::nullopt),
       "not trusted", {}},
      {"a program whose signature cannot be read",
       signing(kPublisher, kPublisher, std::unexpected(std::string("access denied"))),
       "cannot tell this program's publisher: access denied", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = check_publisher("setup.exe", "lucidra-desktop.exe", c.signing);
    if (c.refusal) {
      ASSERT_FALSE(result.has_value());
      EXPECT_NE(result.error().find(*c.refusal), std::string::npos) << result.error();
      // A refused result holds no value, so the checks below must not touch it.
      continue;
    }
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->has_value(), c.note.has_value());
    if (c.note) {
      // The first star opens the expected and the second the optional note inside it. The note is
      // compared in full, while a refusal needs only to contain its fragment.
      EXPECT_EQ(**result, *c.note);
    }
  }
}

}  // namespace
}  // namespace lucidra::updater
