// Update transfers in a child, the built program, against the development service's release host.
#include "updater/http_fetch_child.h"

#include <gtest/gtest.h>

#include <numeric>

#include "devservice_client.h"
#include "fixtures.h"

namespace lucidra::updater {
namespace {

using nlohmann::json;
using testing::control;

// Resets the service and adds its certificate authority through SSL_CERT_FILE for the length of
// each test.
class HttpFetchChild : public ::testing::Test {
 protected:
  void SetUp() override {
    control("POST", "/__control/reset");
    ::setenv("SSL_CERT_FILE", testing::release_ca().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

  // Values shared by the tests; callers adjust the copy they get.
  static FetchRequest request(const std::string& url) {
    FetchRequest r;
    r.url = url;
    r.user_agent = "lucidra-desktop-updater/1.0.0";
    r.default_accept = "application/octet-stream";
    r.stall_timeout = std::chrono::seconds(5);
    // 4 MiB, enough for the 3 MiB file of the download test.
    r.max_body = 4 << 20;
    return r;
  }
};

TEST_F(HttpFetchChild, DownloadsWithProgressLikeTheProgramItself) {
  const std::string file(3 << 20, 'i');
  // The service answers with the address under which it serves the published file.
  const std::string url = control("POST", "/__control/release",
                                  {{"version", "1.0.1"}, {"file", testing::base64(file)}})["url"];
  std::vector<std::optional<std::uint64_t>> started;
  std::vector<std::size_t> pieces;
  auto r = request(url);
  // The callbacks write to locals by reference, so these must live until fetch_in_child returns.
  r.on_started = [&](std::optional<std::uint64_t> length) { started.push_back(length); };
  r.on_piece = [&](std::size_t bytes) { pieces.push_back(bytes); };
  auto got = fetch_in_child(r, LUCIDRA_PROGRAM_FILE);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  // EXPECT_TRUE keeps a mismatch from printing megabytes of text, as EXPECT_EQ would.
  EXPECT_TRUE(got->body == file);
  // Exactly one start call, carrying the full length.
  EXPECT_EQ(started, (std::vector<std::optional<std::uint64_t>>{file.size()}));
  // A single piece would mean that progress came only at the end.
  EXPECT_GT(pieces.size(), 1u);
  EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::size_t{0}), file.size());
}

TEST_F(HttpFetchChild, FailsWithTheTextsOfTheProgramItself) {
  // A body over the limit and a refused scheme, then a certificate that is not trusted.
  auto small = request(testing::manifest_url());
  // The manifest is longer than 10 bytes, so the limit is certain to be hit.
  small.max_body = 10;
  for (const FetchRequest& r : {small, request(testing::api_origin() + "/api/config")}) {
    // The same request made in this process supplies the expected text, so the wording is not
    // repeated here and the two paths cannot drift apart.
    auto here = fetch(r);
    auto child = fetch_in_child(r, LUCIDRA_PROGRAM_FILE);
    ASSERT_FALSE(here);
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), here.error());
  }
  ::unsetenv("SSL_CERT_FILE");
  // SSL_CERT_FILE was removed just before, so the address that the other tests reach must now fail
  // on its certificate.
  auto untrusted = fetch_in_child(request(testing::manifest_url()), LUCIDRA_PROGRAM_FILE);
  ASSERT_FALSE(untrusted);
  EXPECT_NE(untrusted.error().find("certificate"), std::string::npos) << untrusted.error();
}

TEST_F(HttpFetchChild, SaysWhenNoTransferAnswers) {
  // /bin/true starts and exits with 0 without sending anything, so a clean exit alone must not
  // count as a finished transfer.
  auto not_a_transfer = fetch_in_child(request(testing::manifest_url()), "/bin/true");
  ASSERT_FALSE(not_a_transfer);
  EXPECT_EQ(not_a_transfer.error(), "the update transfer ended without an answer (exit status 0)");
  // Here the program cannot be started at all, which must give a different error from a child that
  // ends early.
  auto missing = fetch_in_child(request(testing::manifest_url()), "/nonexistent/lucidra-desktop");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot start the update transfer: No such file or directory");
}

}  // namespace
}  // namespace lucidra::updater
