/*
 * Drives the Updater against a release host held in memory, with no network and no real
 * installation. A check fetches the manifest, looks up the platform, compares versions and gives
 * an update with an id; download_and_install takes that id, fetches the installer, verifies it and
 * hands it to a callback. The fake host records the requests it gets, so the tests can also
 * examine headers, timeouts and limits. The download tests sign their installers with freshly made
 * keys and collect progress events and installations in the fixture.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>

#include "minisign_tool.h"

namespace lucidra::updater {
namespace {

using nlohmann::json;
using testing::MinisignKey;
using testing::TempDir;

// A release host in memory: the manifest at the endpoint, the installer at its URL, delivered
// in the given pieces.
struct FakeHost {
  std::string manifest{};
  long manifest_status = 200;
  std::string installer{};
  // Reported as it stands, independent of the installer's real size, so a test has to keep the two
  // in step itself.
  std::optional<std::uint64_t> content_length{};
  std::vector<std::size_t> pieces{};
  long installer_status = 200;
  std::vector<FetchRequest> requests{};

  // The returned function keeps a pointer to this host, so the host must outlive the Updater and
  // stay where it is. Changes made to its fields later still take effect on the next request.
  Fetcher fetcher() {
    return [this](const FetchRequest& request) -> std::expected<FetchResponse, std::string> {
      requests.push_back(request);
      if (request.url.ends_with("latest.json")) return FetchResponse{manifest_status, manifest};
      // An unexpected URL becomes a failed transfer, unlike a bad status, which is still an
      // answer.
      if (request.url != "https://r.example/installer") return std::unexpected("no answer");
      if (installer_status == 200) {
        if (!installer.empty() && request.on_started) request.on_started(content_length);
        // on_piece is called without a test for an empty function, so pieces may be filled only
        // where the request for the installer carries one.
        for (auto piece : pieces) request.on_piece(piece);
      }
      return FetchResponse{installer_status, installer};
    };
  }
};

// The target and arch match the manifest key "linux-x86_64", and with the bundle type also
// "linux-x86_64-appimage".
UpdaterSettings settings(std::string pubkey = "") {
  UpdaterSettings s;
  s.endpoints = {"https://r.example/releases/latest/download/latest.json"};
  s.pubkey = std::move(pubkey);
  s.current_version = "1.0.0";
  s.target = "linux";
  s.arch = "x86_64";
  s.bundle_type = "appimage";
  s.user_agent = "lucidra-desktop-updater/1.0.0";
  return s;
}

// The manifest offers a single platform, so a name that does not match leaves nothing to choose.
// The default signature serves tests that stop after the check.
std::string manifest(const std::string& version, const std::string& platform = "linux-x86_64",
                     const std::string& signature = "c2ln") {
  return json{{"version", version},
              {"notes", "Notes"},
              {"pub_date", "2026-12-16T14:29:35Z"},
              {"platforms",
               {{platform, {{"url", "https://r.example/installer"}, {"signature", signature}}}}}}
      .dump();
}

// The running version is 1.0.0. A manifest with 1.0.0 for Windows alone must fail, though its
// version by itself would mean "no update": this pins the platform lookup before the comparison.
// 1.0.0-rc.1 ranks below 1.0.0 and gives nothing, while 1.0.1-beta ranks above it and is offered.
TEST(Updater, ChecksVersionsAfterThePlatform) {
  struct Case {
    std::string manifest;
    enum { update, none, failure } outcome;
  } cases[] = {
      {manifest("1.0.1"), Case::update},
      {manifest("v1.0.1"), Case::update},
      {manifest("1.0.0"), Case::none},
      {manifest("0.9.9"), Case::none},
      {manifest("1.0.0+x"), Case::none},  // else reinstalled at every start
      {manifest("1.0.0-rc.1"), Case::none},
      {manifest("1.0.1-beta"), Case::update},
      {manifest("1.0.1", "linux-x86_64-appimage"), Case::update},
      {manifest("1.0.1", "windows-x86_64"), Case::failure},
      {manifest("1.0.0", "windows-x86_64"), Case::failure},
  };
  for (const auto& c : cases) {
    FakeHost host{.manifest = c.manifest};
    Updater updater(settings(), host.fetcher());
    auto result = updater.check();
    // The outer result tells whether the check worked, the inner one whether there is anything to
    // install.
    switch (c.outcome) {
      case Case::update:
        ASSERT_TRUE(result && *result) << c.manifest;
        break;
      case Case::none:
        ASSERT_TRUE(result && !*result) << c.manifest;
        break;
      case Case::failure:
        ASSERT_FALSE(result.has_value()) << c.manifest;
    }
  }
}

TEST(Updater, HandsTheMetadataAndSendsTheCheckHeaders) {
  FakeHost host{.manifest = manifest("v1.2.0")};
  Updater updater(settings(), host.fetcher());
  auto first = updater.check();
  auto second = updater.check();
  ASSERT_TRUE(first && *first && second && *second);
  // Checking the same manifest twice still gives two separate ids.
  EXPECT_NE((*first)->rid, (*second)->rid);
  const json metadata = (*first)->to_json();
  EXPECT_EQ(metadata["currentVersion"], "1.0.0");
  EXPECT_EQ(metadata["version"], "1.2.0");
  EXPECT_EQ(metadata["date"], "2026-12-16T14:29:35Z");
  EXPECT_EQ(metadata["body"], "Notes");
  // The raw manifest keeps its "v1.2.0", while the version field above has lost the leading v.
  EXPECT_EQ(metadata["rawJson"], json::parse(manifest("v1.2.0")));
  EXPECT_TRUE(metadata["rid"].is_number_unsigned());

  const FetchRequest& request = host.requests.front();
  EXPECT_EQ(request.default_accept, "application/json");
  EXPECT_EQ(request.user_agent, "lucidra-desktop-updater/1.0.0");
  EXPECT_TRUE(request.headers.empty());
  // A check is bounded in both time and size; the installer download below has no total time
  // limit.
  EXPECT_GT(request.total_timeout.count(), 0);
  EXPECT_GT(request.max_body, 0u);

  // With no platforms object, the url and signature at the top level are used, and the missing
  // date and notes read as null.
  FakeHost bare{
      .manifest =
          R"({"version": "2.0.0", "url": "https://r.example/installer", "signature": "s"})"};
  auto without = Updater(settings(), bare.fetcher()).check();
  ASSERT_TRUE(without && *without);
  EXPECT_TRUE((*without)->to_json()["date"].is_null());
  EXPECT_TRUE((*without)->to_json()["body"].is_null());
}

class UpdaterDownload : public ::testing::Test {
 protected:
  // A host offering `installer`, signed by the trusted key unless `signer` says otherwise.
  FakeHost host_for(const std::string& installer, const MinisignKey* signer = nullptr) {
    // The signing tool works on a file, so the installer is written out first. Further calls
    // overwrite that file, which is harmless because the signature is already in the returned
    // manifest.
    testing::write_text(dir_ / "installer", installer);
    const std::string signature =
        testing::base64((signer ? *signer : key_).sign(dir_ / "installer"));
    return FakeHost{.manifest = manifest("1.0.1", "linux-x86_64", signature),
                    .installer = installer};
  }
  std::uint64_t check(Updater& updater) {
    auto update = updater.check();
    // ASSERT macros cannot be used in a function that returns a value, so a failed check is
    // recorded here and the test goes on with 0.
    EXPECT_TRUE(update && *update);
    return update && *update ? (*update)->rid : 0;
  }

  // Must stay ahead of key_, which is built in this directory: members are initialised in the
  // order of their declaration.
  TempDir dir_;
  MinisignKey key_{dir_, "release"};
  std::vector<json> events_;
  DownloadEvents record_ = [this](const json& event) { events_.push_back(event); };
  std::vector<VerifiedDownload> installed_;
  // Keeps a copy and reports success, so the size of installed_ counts how many files got through
  // verification.
  Installer install_ = [this](const VerifiedDownload& d) -> std::expected<void, std::string> {
    installed_.push_back(d);
    return {};
  };
};

TEST_F(UpdaterDownload, ReportsProgressThenInstallsTheVerifiedFile) {
  // The 4 bytes of the magic and 996 of filler make 1000, equal to the announced length and to the
  // pieces 400 + 400 + 200.
  const std::string elf = "\177ELF" + std::string(996, 'e');
  FakeHost host = host_for(elf);
  host.content_length = 1000;
  host.pieces = {400, 400, 200};
  Updater updater(settings(key_.pubkey()), host.fetcher());
  auto installed = updater.download_and_install(check(updater), record_, install_);
  ASSERT_TRUE(installed.has_value()) << installed.error();

  const std::vector<json> expected = {{{"event", "Started"}, {"data", {{"contentLength", 1000}}}},
                                      {{"event", "Progress"}, {"data", {{"chunkLength", 400}}}},
                                      {{"event", "Progress"}, {"data", {{"chunkLength", 400}}}},
                                      {{"event", "Progress"}, {"data", {{"chunkLength", 200}}}},
                                      {{"event", "Finished"}}};
  // Comparing the whole list also catches extra, missing or reordered events.
  EXPECT_EQ(events_, expected);
  ASSERT_EQ(installed_.size(), 1u);
  EXPECT_EQ(installed_[0].kind, InstallerKind::elf);
  EXPECT_EQ(installed_[0].bytes, elf);
  const FetchRequest& download = host.requests.back();
  EXPECT_EQ(download.default_accept, "application/octet-stream");
  // A large installer may take long, so the total is left at 0 and only a stall is timed.
  EXPECT_EQ(download.total_timeout.count(), 0);
  EXPECT_GT(download.stall_timeout.count(), 0);
}

TEST_F(UpdaterDownload, InstallsNothingThatFails) {
  const MinisignKey stranger(dir_, "stranger");
  struct Case {
    const char* what;
    FakeHost host;
    const char* error;
  } cases[] = {
      {"signed by another key", host_for("\177ELF build", &stranger), "another key"},
      {"unknown format", host_for("#!/bin/sh\necho build\n"), "unknown installer format"},
      {"failure status", host_for("\177ELF build"), "status 404"},
      {"changed on the way", host_for("\177ELF build"), "does not match the file"},
  };
  // Both changes come after host_for has signed the file, so the manifest stays valid and the
  // fault lies only in what the host delivers.
  cases[2].host.installer_status = 404;
  cases[3].host.installer = "\177ELF bold";
  // By reference, because fetcher() points into the host of the array element.
  for (auto& c : cases) {
    Updater updater(settings(key_.pubkey()), c.host.fetcher());
    auto installed = updater.download_and_install(check(updater), record_, install_);
    ASSERT_FALSE(installed.has_value()) << c.what;
    EXPECT_NE(installed.error().find(c.error), std::string::npos)
        << c.what << ": " << installed.error();
    // installed_ is shared by all the cases, so one wrong installation would also fail the cases
    // after it.
    EXPECT_TRUE(installed_.empty()) << c.what;
  }
  FakeHost host = host_for("\177ELF");
  Updater updater(settings(key_.pubkey()), host.fetcher());
  // No check was made on this Updater, so the id belongs to no update.
  EXPECT_FALSE(updater.download_and_install(12345, record_, install_).has_value());
  EXPECT_TRUE(installed_.empty());
}

}  // namespace
}  // namespace lucidra::updater
