// The HTTP client against the development service's real HTTPS release host, in this process
// and in a child started from the built program.
#include "updater/http_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <optional>
#include <vector>

#include "devservice_client.h"
#include "fixtures.h"
#include "updater/http_fetch_child.h"

namespace lucidra::updater {
namespace {

using nlohmann::json;
using testing::control;

// Serves both for scripting answers to the manifest address and for finding its requests in the
// log.
const std::string kManifestPath = "/releases/latest/download/latest.json";

// Starts each test with an empty request log and no scripted answers, and trusts the service's
// certificate authority until TearDown.
class HttpFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    control("POST", "/__control/reset");
    ::setenv("SSL_CERT_FILE", testing::release_ca().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("SSL_CERT_FILE"); }

  static FetchRequest request(const std::string& url) {
    FetchRequest r;
    r.url = url;
    r.user_agent = "lucidra-desktop-updater/1.0.0";
    r.default_accept = "application/json";
    r.stall_timeout = std::chrono::seconds(5);
    // 1 MiB; a test that fetches more has to raise it.
    r.max_body = 1 << 20;
    return r;
  }
  // Publishes `size` bytes as the installer and gives its URL.
  static std::string publish(std::size_t size, json delivery = json::object()) {
    delivery["version"] = "1.0.1";
    delivery["file"] = testing::base64(std::string(size, 'i'));
    return control("POST", "/__control/release", delivery)["url"];
  }
};

TEST_F(HttpFetch, TrustsTheSystemStorePlusSslCertFile) {
  auto trusted = fetch(request(testing::manifest_url()));
  ASSERT_TRUE(trusted.has_value()) << trusted.error();
  EXPECT_EQ(trusted->status, 200);
  // Nothing was published in this test, so this is the release that the service offers after a
  // reset.
  EXPECT_EQ(json::parse(trusted->body)["version"], "1.0.0");

  ::unsetenv("SSL_CERT_FILE");
  // Same process and same address as above: only the variable changed. A certificate choice kept
  // from the first call would let this one succeed.
  auto untrusted = fetch(request(testing::manifest_url()));
  ASSERT_FALSE(untrusted.has_value());
  EXPECT_NE(untrusted.error().find("certificate"), std::string::npos) << untrusted.error();
}

TEST_F(HttpFetch, SendsTheUpdaterHeaders) {
  ASSERT_TRUE(fetch(request(testing::manifest_url())));
  auto own_accept = request(testing::manifest_url());
  // The lower-case name must still replace default_accept, because header names ignore case.
  own_accept.headers = {{"accept", "application/vnd.release+json"}, {"X-Channel", "beta"}};
  ASSERT_TRUE(fetch(own_accept));

  auto log = testing::logged(kManifestPath);
  // Each fetch must have made exactly one request; the count also guards the two indexes below.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0]["headers"]["user-agent"], "lucidra-desktop-updater/1.0.0");
  EXPECT_EQ(log[0]["headers"]["accept"], "application/json");
  EXPECT_EQ(log[1]["headers"]["accept"], "application/vnd.release+json");
  EXPECT_EQ(log[1]["headers"]["x-channel"], "beta");
}

TEST_F(HttpFetch, SpeaksOnlyHttps) {
  // The address is live, as the service answers plain http there, so a failure comes from the
  // scheme and not from a missing server.
  auto plain = fetch(request(testing::api_origin() + "/api/config"));
  EXPECT_FALSE(plain.has_value());
  // A redirect from https to http is not followed either.
  control("POST", "/__control/script",
          {{"path", kManifestPath},
           {"status", 302},
           {"headers", {{"location", testing::api_origin() + "/api/config"}}}});
  auto redirected = fetch(request(testing::manifest_url()));
  EXPECT_FALSE(redirected.has_value());
  // An error alone could also come after the request was sent. The empty log proves that neither
  // attempt reached the http address.
  EXPECT_TRUE(testing::logged("/api/config").empty());
}

TEST_F(HttpFetch, ReportsPiecesThatAddUpToTheBody) {
  // Without a Content-Length the total is unknown, and on_started must then get no value instead
  // of 0.
  for (bool with_length : {true, false}) {
    // 10,000 bytes in pieces of 4000 make 4000 + 4000 + 2000.
    const std::string url = publish(
        10'000, {{"pieceSize", 4000}, {"piecePauseMs", 20}, {"contentLength", with_length}});
    std::vector<std::string> calls;
    std::size_t sum = 0;
    auto r = request(url);
    r.on_started = [&](std::optional<std::uint64_t> length) {
      calls.push_back("started " + (length ? std::to_string(*length) : "null"));
    };
    r.on_piece = [&](std::size_t bytes) {
      // Records only the first piece after the start, because the network decides how many arrive;
      // the sum checks the amount.
      if (calls.size() == 1) calls.push_back("piece");
      sum += bytes;
    };
    auto response = fetch(r);
    ASSERT_TRUE(response.has_value()) << response.error();
    EXPECT_EQ(response->body.size(), 10'000u);
    EXPECT_EQ(sum, 10'000u);
    EXPECT_EQ(calls,
              (std::vector<std::string>{with_length ? "started 10000" : "started null", "piece"}));
  }
  // An empty body and a failure status report no pieces.
  control("POST", "/__control/script", {{"path", kManifestPath}, {"status", 200}, {"body", ""}});
  control("POST", "/__control/script",
          {{"path", kManifestPath}, {"status", 503}, {"body", "busy"}});
  for (long status : {200, 503}) {
    bool reported = false;
    auto r = request(testing::manifest_url());
    r.on_started = [&](auto) { reported = true; };
    r.on_piece = [&](auto) { reported = true; };
    auto response = fetch(r);
    // A 503 is still a complete answer, so fetch succeeds and leaves the status for the caller to
    // judge.
    ASSERT_TRUE(response.has_value()) << response.error();
    EXPECT_EQ(response->status, status);
    EXPECT_FALSE(reported) << status;
  }
}

TEST_F(HttpFetch, StopsAnAnswerOverTheLimit) {
  // With a length the excess can be known from the headers; without one it shows only as the bytes
  // arrive. Both must end in the same error.
  for (bool with_length : {true, false}) {
    // Two pieces of 50,000 bytes just reach the limit of 100,000, and the third goes over it.
    const std::string url = publish(
        300'000, {{"pieceSize", 50'000}, {"piecePauseMs", 0}, {"contentLength", with_length}});
    auto r = request(url);
    r.max_body = 100'000;
    std::size_t received = 0;
    r.on_piece = [&](std::size_t bytes) { received += bytes; };
    auto response = fetch(r);
    ASSERT_FALSE(response.has_value()) << with_length;
    EXPECT_NE(response.error().find("larger than 100000 bytes"), std::string::npos)
        << response.error();
    // Bytes past the limit must not be reported as progress either.
    EXPECT_LE(received, 100'000u);
  }
}

TEST_F(HttpFetch, GivesUpOnAStalledOrSlowServer) {
  using clock = std::chrono::steady_clock;
  // Mid-body: the second piece comes only after 8 s.
  const std::string url = publish(2000, {{"pieceSize", 1000}, {"piecePauseMs", 8000}});
  auto stalled = request(url);
  stalled.stall_timeout = std::chrono::seconds(1);
  auto start = clock::now();
  auto response = fetch(stalled);
  ASSERT_FALSE(response.has_value());
  EXPECT_NE(response.error().find("stalled"), std::string::npos) << response.error();
  // 6 seconds lies below the 8 second pause, so a client that waits for the second piece fails
  // here, while a slow machine still has room.
  EXPECT_LT(clock::now() - start, std::chrono::seconds(6));

  // Before the answer: the whole check is bounded.
  control("POST", "/__control/script", {{"path", kManifestPath}, {"delayMs", 8000}});
  auto slow = request(testing::manifest_url());
  // The stall limit stays at 5 seconds from request(), so the total limit of 1 second is the one
  // that applies first.
  slow.total_timeout = std::chrono::seconds(1);
  start = clock::now();
  EXPECT_FALSE(fetch(slow).has_value());
  EXPECT_LT(clock::now() - start, std::chrono::seconds(6));

  // The server closes the connection without answering, which must be reported as such and not as
  // a timeout.
  control("POST", "/__control/script", {{"path", kManifestPath}, {"drop", true}});
  auto dropped = fetch(request(testing::manifest_url()));
  ASSERT_FALSE(dropped.has_value());
  EXPECT_NE(dropped.error().find("no answer"), std::string::npos);
}

TEST_F(HttpFetch, InAChildDownloadsWithProgressLikeThisProcess) {
  // 3 MiB, so the body comes in many pieces and not in a single read.
  const std::size_t size = 3 << 20;
  auto r = request(publish(size));
  // The 1 MiB limit from request() would refuse this body.
  r.max_body = 4 << 20;
  std::vector<std::optional<std::uint64_t>> started;
  std::vector<std::size_t> pieces;
  r.on_started = [&](std::optional<std::uint64_t> length) { started.push_back(length); };
  r.on_piece = [&](std::size_t bytes) { pieces.push_back(bytes); };
  auto got = fetch_in_child(r, LUCIDRA_PROGRAM_FILE);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->status, 200);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both bodies.
  EXPECT_TRUE(got->body == std::string(size, 'i'));
  EXPECT_EQ(started, (std::vector<std::optional<std::uint64_t>>{size}));
  EXPECT_GT(pieces.size(), 1u);
  // The start value is a std::size_t, because accumulate adds in the type of that value.
  EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::size_t{0}), size);
}

TEST_F(HttpFetch, InAChildFailsWithTheTextsOfThisProcess) {
  // A body over the limit and a refused scheme, then a certificate that is not trusted.
  auto small = request(testing::manifest_url());
  small.max_body = 10;
  for (const FetchRequest& r : {small, request(testing::api_origin() + "/api/config")}) {
    // The request runs in this process first, and its error is the text that the child must give
    // as well.
    auto here = fetch(r);
    auto child = fetch_in_child(r, LUCIDRA_PROGRAM_FILE);
    ASSERT_FALSE(here);
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), here.error());
  }
  ::unsetenv("SSL_CERT_FILE");
  // Runs without SSL_CERT_FILE, so the service's certificate authority is unknown to the child.
  auto untrusted = fetch_in_child(request(testing::manifest_url()), LUCIDRA_PROGRAM_FILE);
  ASSERT_FALSE(untrusted);
  EXPECT_NE(untrusted.error().find("certificate"), std::string::npos) << untrusted.error();
}

TEST_F(HttpFetch, InAChildSaysWhenNoTransferAnswers) {
  // A program that is no transfer helper and exits at once: the error must name the missing answer
  // and the exit status.
  auto not_a_transfer = fetch_in_child(request(testing::manifest_url()), "/bin/true");
  ASSERT_FALSE(not_a_transfer);
  EXPECT_EQ(not_a_transfer.error(), "the update transfer ended without an answer (exit status 0)");
  // The file does not exist, so the failure is in starting the child and carries the system's
  // error text.
  auto missing = fetch_in_child(request(testing::manifest_url()), "/nonexistent/lucidra-desktop");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot start the update transfer: No such file or directory");
}

}  // namespace
}  // namespace lucidra::updater
