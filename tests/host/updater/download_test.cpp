// Check, download and the Linux install against the development service's release host, signed
// with the development release key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "devservice_client.h"
#include "fixtures.h"
#include "updater/own_file_installer.h"
#include "updater/program_settings.h"
#include "updater/updater.h"

namespace lucidra::updater {
namespace {

using nlohmann::json;
using testing::control;
using testing::TempDir;

// Each test starts with a reset service, settings that point at it, and an old build in a
// temporary folder that plays the installed program.
class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    control("POST", "/__control/reset");
    ::setenv("SSL_CERT_FILE", testing::release_ca().c_str(), 1);
    settings_.endpoints = {testing::manifest_url()};
    settings_.pubkey = testing::read_text(LUCIDRA_DEV_PUBKEY_FILE);
    // Cuts the newlines at the end of the key file: everything after the last character that is
    // not a newline is erased.
    settings_.pubkey.erase(settings_.pubkey.find_last_not_of("\n") + 1);
    settings_.current_version = "1.0.0";
    settings_.bundle_type = "unknown";
    testing::write_text(exe_, "old build");
    // A mode that can be recognised later, so a test can check that the replacement is still
    // executable.
    std::filesystem::permissions(exe_, static_cast<std::filesystem::perms>(0755));
  }
  void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

  // Takes the delivery options by value and adds the file to them. The version becomes 1.0.1
  // unless the caller chose one.
  json publish(json release) {
    if (!release.contains("version")) release["version"] = "1.0.1";
    release["file"] = testing::base64(build_);
    release["fileName"] = "lucidra-desktop";
    return control("POST", "/__control/release", release);
  }
  // Lists the program's folder, so a temporary or backup file left by an install shows up.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // SetUp overwrites the endpoints, key, version and bundle type; the target and user agent stay
  // as program_settings made them.
  UpdaterSettings settings_ = program_settings({}, "", "1.0.0", "unknown");
  // Must be declared before exe_, whose initialiser uses it.
  TempDir dir_;
  std::filesystem::path exe_ = dir_ / "lucidra-desktop";
  // 4 + 20,000 = 20,004 bytes, starting with the ELF magic number.
  std::string build_ = "\177ELF" + std::string(20'000, 'b');
  std::vector<json> events_;
};

TEST_F(Download, ReplacesTheProgramWithTheVerifiedRelease) {
  EXPECT_EQ(settings_.target, "linux");
  // Compares only the part up to the slash, so the test does not depend on the version after it.
  EXPECT_EQ(settings_.user_agent.substr(0, settings_.user_agent.find('/') + 1),
            "lucidra-desktop-updater/");
  for (const char* mode : {"prehashed", "legacy"}) {
    // The previous round replaced the file, so the old build is put back before the other
    // signature mode is tried.
    testing::write_text(exe_, "old build");
    // 20,004 bytes in pieces of 6000 make three full pieces and one of 2004. The pause keeps them
    // from arriving all at once.
    publish({{"signatureMode", mode}, {"pieceSize", 6000}, {"piecePauseMs", 10}});
    Updater updater(settings_);
    auto update = updater.check();
    ASSERT_TRUE(update && *update) << (update ? "no update" : update.error());
    EXPECT_EQ((*update)->version, "1.0.1");

    events_.clear();
    auto installed =
        updater.download_and_install((*update)->rid, [&](const json& e) { events_.push_back(e); },
                                     replace_executable_installer(exe_));
    ASSERT_TRUE(installed.has_value()) << mode << ": " << installed.error();
    EXPECT_EQ(testing::read_text(exe_), build_);
    struct stat st {};
    ::stat(exe_.c_str(), &st);
    // The mask drops the file type and keeps the permission and special bits.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(files(), std::vector<std::string>{"lucidra-desktop"});

    // Guards the accesses below: a start, at least one piece and an end.
    ASSERT_GE(events_.size(), 3u);
    EXPECT_EQ(events_.front(),
              (json{{"event", "Started"}, {"data", {{"contentLength", build_.size()}}}}));
    EXPECT_EQ(events_.back(), (json{{"event", "Finished"}}));
    std::size_t sum = 0;
    // Skips the first and last events, which carry no chunk length.
    for (std::size_t i = 1; i + 1 < events_.size(); ++i)
      sum += events_[i]["data"]["chunkLength"].get<std::size_t>();
    EXPECT_EQ(sum, build_.size());
    EXPECT_GE(events_.size(), 2u + 4u) << "four pieces of 6000 bytes or more";
  }
  auto log = testing::logged("/releases/download/v1.0.1/lucidra-desktop");
  // The log covers both rounds, since the service is reset only in SetUp; back() is the latest
  // download.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back()["headers"]["accept"], "application/octet-stream");
}

TEST_F(Download, WritesNothingForABadRelease) {
  // The error may come from the check or from the install. The test accepts either stage, as long
  // as the text fits and the folder is unchanged.
  struct Case {
    const char* what;
    json release;
    const char* error;
  } cases[] = {
      {"tampered signature", {{"tamperSignature", true}}, "does not match"},
      {"no entry for this platform",
       {{"platforms", {"windows-x86_64"}}},
       "nothing for this platform"},
      {"invalid manifest",
       {{"manifestText", R"({"version": "1.0.1", "version": "1.0.2"})"}},
       "twice"},
      {"not found", {{"status", 404}}, "no update endpoint"},
  };
  for (const auto& c : cases) {
    publish(c.release);
    Updater updater(settings_);
    auto update = updater.check();
    // Starts as a failure, so a check that wrongly finds no update cannot pass as an install.
    std::expected<void, std::string> installed = std::unexpected(update ? "" : update.error());
    if (update && *update)
      installed = updater.download_and_install((*update)->rid, [](const json&) {},
                                               replace_executable_installer(exe_));
    ASSERT_FALSE(installed.has_value()) << c.what;
    EXPECT_NE(installed.error().find(c.error), std::string::npos)
        << c.what << ": " << installed.error();
    // The old program must survive each failure, with no partial download beside it.
    EXPECT_EQ(testing::read_text(exe_), "old build") << c.what;
    EXPECT_EQ(files(), std::vector<std::string>{"lucidra-desktop"}) << c.what;
  }
  // A 204 is no failure: the check succeeds and finds no update.
  publish({{"status", 204}});
  auto none = Updater(settings_).check();
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_FALSE(none->has_value());
}

TEST_F(Download, InstallsAReleaseMadeByTheReleaseScript) {
  // The script writes into its own folder, apart from the one that holds the installed program.
  TempDir release;
  testing::write_text(dir_ / "build", build_);
  testing::run(std::string(LUCIDRA_RELEASE_SCRIPT) + " --artifact " +
               testing::shell_word(dir_ / "build") + " --version 1.1.0 --base-url " +
               testing::release_origin() + " " + testing::shell_word(release.path()));
  // The script has taken its input, so the program's folder goes back to holding the old build
  // alone.
  std::filesystem::remove(dir_ / "build");
  const json manifest = json::parse(testing::read_text(release / "latest.json"));
  EXPECT_EQ(manifest["version"], "1.1.0");
  EXPECT_TRUE(manifest["platforms"].contains("linux-x86_64"));
  // Posts the script's own publish.json unchanged, bypassing publish(), so the release and its
  // signature are what the script produced.
  control("POST", "/__control/release", json::parse(testing::read_text(release / "publish.json")));

  // As an AppImage runs: the file to replace is the one APPIMAGE names.
  ::setenv("APPIMAGE", exe_.c_str(), 1);
  Updater updater(settings_);
  auto update = updater.check();
  ASSERT_TRUE(update && *update) << (update ? "no update" : update.error());
  auto installed =
      updater.download_and_install((*update)->rid, [](const json&) {}, own_file_installer());
  ::unsetenv("APPIMAGE");
  // Comes after APPIMAGE is unset, so a failed install does not leave it set for later tests.
  ASSERT_TRUE(installed.has_value()) << installed.error();
  EXPECT_EQ(testing::read_text(exe_), build_);
}

}  // namespace
}  // namespace lucidra::updater
