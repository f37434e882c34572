/*
 * Checks fetch_manifest against scripted answers, with no network involved. A fake hands out
 * numbered addresses together with a getter that maps each address back to its answer and records
 * the request. The table compares the result and also the number of endpoints asked, which
 * separates stopping early from passing over an answer. A second test mixes in plain http
 * addresses and looks at which ones reach the getter.
 */
#include "updater/check.h"

#include <gtest/gtest.h>

namespace lucidra::updater {
namespace {

const std::string kManifest =
    R"({"version": "1.0.1", "url": "https://r.example/a.exe", "signature": "c2ln"})";

// Endpoints named "https://e/<n>" answer with answers[n]; the log keeps the addresses asked.
struct FakeEndpoints {
  std::vector<AnswerOrError> answers;
  std::vector<std::string> asked;

  std::vector<std::string> endpoints() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < answers.size(); ++i)
      out.push_back("https://e/" + std::to_string(i));
    return out;
  }
  auto get() {
    // The getter holds a pointer to this object, so the fake must outlive it.
    return [this](const std::string& url) {
      asked.push_back(url);
      return answers.at(std::stoul(url.substr(10)));
    };
  }
};

AnswerOrError status(long code, std::string body = "") { return HttpAnswer{code, std::move(body)}; }
AnswerOrError no_answer() { return std::unexpected("no answer: connection refused"); }

TEST(Check, FollowsTheRulesPerAnswer) {
  struct Case {
    const char* what;
    std::vector<AnswerOrError> answers;
    enum { manifest, no_update, failure } outcome;
    // How many endpoints must have been asked. In the 204 case a valid manifest waits second, and
    // a count of 1 proves it was never fetched.
    std::size_t asked;
    const char* error = "";
  } cases[] = {
      {"a manifest", {status(200, kManifest), no_answer()}, Case::manifest, 1},
      {"204 ends the check at once", {status(204), status(200, kManifest)}, Case::no_update, 1},
      {"404 alone fails", {status(404)}, Case::failure, 1, "no update endpoint"},
      {"failure statuses are passed over",
       {status(500), status(302), status(200, kManifest)},
       Case::manifest,
       3},
      {"no answer is remembered",
       {no_answer(), status(404)},
       Case::failure,
       2,
       "connection refused"},
      {"an invalid manifest is remembered",
       {status(200, "{}"), status(503)},
       Case::failure,
       2,
       "no \"version\""},
      {"a later manifest forgets earlier failures",
       {no_answer(), status(200, "[]"), status(200, kManifest)},
       Case::manifest,
       3},
      {"any 2xx but 204 carries a manifest", {status(203, kManifest)}, Case::manifest, 1},
  };
  for (auto& c : cases) {
    // Each case gets its own fake, so the log of asked addresses starts empty.
    FakeEndpoints fake{c.answers, {}};
    auto result = fetch_manifest(fake.endpoints(), {}, fake.get());
    EXPECT_EQ(fake.asked.size(), c.asked) << c.what;
    switch (c.outcome) {
      case Case::manifest:
        // The result has three states: an error, a success without an update, and a success with a
        // manifest. Both layers must be filled here.
        ASSERT_TRUE(result && *result) << c.what;
        EXPECT_EQ((*result)->version_text, "1.0.1");
        break;
      case Case::no_update:
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_FALSE(result->has_value()) << c.what;
        break;
      case Case::failure:
        ASSERT_FALSE(result.has_value()) << c.what;
        EXPECT_NE(result.error().find(c.error), std::string::npos)
            << c.what << ": " << result.error();
    }
  }
}

TEST(Check, NeverAsksAnHttpEndpoint) {
  std::vector<std::string> asked;
  auto get = [&](const std::string& url) -> AnswerOrError {
    asked.push_back(url);
    return status(200, kManifest);
  };
  // The http address comes first, so success shows that it is passed over and does not end the
  // check.
  auto result = fetch_manifest({"http://e/latest.json", "https://e/latest.json"}, {}, get);
  EXPECT_TRUE(result && *result);
  EXPECT_EQ(asked, std::vector<std::string>{"https://e/latest.json"});
  // With no https address left, the check must fail and not report that there is no update.
  auto only_http = fetch_manifest({"http://e/latest.json"}, {}, get);
  ASSERT_FALSE(only_http.has_value());
  EXPECT_NE(only_http.error().find("not an https address"), std::string::npos);
}

}  // namespace
}  // namespace lucidra::updater
