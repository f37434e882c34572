/*
 * Covers the path from the text of an update manifest to the download entry for one build.
 * parse_manifest turns strict JSON into typed members or an error text, using the checks for
 * duplicate names and for dates that are also tested here on their own. select_platform then takes
 * the parsed manifest and the ordered list from platform_keys and returns an entry or an error. A
 * manifest carries either a platforms object or a single top-level pair that serves every build.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>

#include "updater/json_strict.h"
#include "updater/platform_keys.h"
#include "updater/rfc3339.h"

namespace lucidra::updater {
namespace {

// A complete platform entry, to be spliced as JSON text into larger manifests.
const std::string kEntry = R"({"url": "https://r.example/a.exe", "signature": "c2ln"})";

// The argument is raw JSON and is not checked, so a case can also pass a value of the wrong type,
// such as an array.
std::string with_platforms(const std::string& platforms) {
  return R"({"version": "1.0.1", "platforms": )" + platforms + "}";
}

TEST(Manifest, ReadsTheMembers) {
  // Both leading "v" letters are dropped from the version, and its pre-release part is split at
  // the dots, with "1" kept as text. Members that the parser does not know, like "extra", stay
  // readable through raw.
  auto m = parse_manifest(R"({"version": "vv1.2.3-rc.1", "notes": "Fixes", "extra": [1, {"a": 2}],
    "pub_date": "2026-12-16T14:29:35.5+01:00", "platforms": {"windows-x86_64": )" +
                          kEntry + "}}");
  ASSERT_TRUE(m.has_value()) << m.error();
  EXPECT_EQ(m->version_text, "1.2.3-rc.1");
  EXPECT_EQ(m->version.pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(m->notes, "Fixes");
  EXPECT_EQ(m->pub_date, "2026-12-16T14:29:35.5+01:00");
  ASSERT_TRUE(m->platforms.has_value());
  EXPECT_EQ(m->platforms->at("windows-x86_64").url, "https://r.example/a.exe");
  EXPECT_EQ(m->raw["extra"][1]["a"], 2);

  // Here "name" stands in for "version", and the top-level url and signature become the everywhere
  // entry. Optional members that are absent stay empty instead of causing an error.
  auto named =
      parse_manifest(R"({"name": "v2.0.0", "url": "https://r.example/b", "signature": "s"})");
  ASSERT_TRUE(named.has_value()) << named.error();
  EXPECT_EQ(named->version_text, "2.0.0");
  EXPECT_FALSE(named->notes || named->pub_date || named->platforms);
  EXPECT_EQ(named->everywhere->url, "https://r.example/b");

  // With platforms the top-level pair is not looked at, whatever it holds.
  auto both =
      parse_manifest(R"({"version": "1.0.1", "url": 5, "platforms": {"x": )" + kEntry + "}}");
  ASSERT_TRUE(both.has_value()) << both.error();
  EXPECT_FALSE(both->everywhere.has_value());
}

TEST(Manifest, RefusesInvalidManifests) {
  // Each case pairs a text with a fragment of the error it must cause, so a refusal for the wrong
  // reason fails too. "version" and "name" are two spellings of one member, hence "twice" when
  // both appear, even if one is null. 2026-02-29 has the right form but is refused, as 2026 is not
  // a leap year.
  const std::pair<std::string, const char*> cases[] = {
      {"", "not valid JSON"},
      {"[]", "not a JSON object"},
      {with_platforms("{}") + " {}", "not valid JSON"},
      {R"({"version": "1.0.1", "version": "1.0.2", "url": "https://a/b", "signature": "s"})",
       "twice"},
      {with_platforms(R"({"a": {"url": "https://a/b", "url": "https://a/c", "signature": "s"}})"),
       "twice"},
      {with_platforms(R"({"a": )" + kEntry + R"(, "a": )" + kEntry + "}"), "twice"},
      {R"({"version": "1.0.1", "name": "1.0.1", "url": "https://a/b", "signature": "s"})",
       "twice"},
      {R"({"name": "1.0.1", "version": null, "url": "https://a/b", "signature": "s"})", "twice"},
      {R"({"url": "https://a/b", "signature": "s"})", "no \"version\""},
      {R"({"version": 101, "url": "https://a/b", "signature": "s"})", "not a string"},
      {R"({"version": "1.0", "url": "https://a/b", "signature": "s"})", "invalid version"},
      {R"({"version": "1.0.1", "notes": ["x"], "url": "https://a/b", "signature": "s"})",
       "not a string"},
      {R"({"version": "1.0.1", "pub_date": "2026-02-29T00:00:00Z", )"
       R"("url": "https://a/b", "signature": "s"})",
       "RFC 3339"},
      {R"({"version": "1.0.1", "pub_date": 1765895375, "url": "https://a/b", "signature": "s"})",
       "not a string"},
      {R"({"version": "1.0.1", "url": "https://a/b"})", "needs both"},
      {R"({"version": "1.0.1", "signature": "s"})", "needs both"},
      {R"({"version": "1.0.1", "url": "/releases/a.exe", "signature": "s"})", "absolute URL"},
      {with_platforms("[]"), "not an object"},
      {with_platforms(R"({"a": "https://a/b"})"), "not an object"},
      {with_platforms(R"({"a": {"url": "https://a/b"}})"), "needs both"},
      {with_platforms(R"({"a": {"url": "https://a/b", "signature": false}})"), "not a string"},
  };
  for (const auto& [text, error] : cases) {
    auto m = parse_manifest(text);
    // error() may only be read when there is no value, so the test has to stop here if parsing
    // succeeded.
    ASSERT_FALSE(m.has_value()) << text;
    EXPECT_NE(m.error().find(error), std::string::npos) << text << " -> " << m.error();
  }
}

TEST(Manifest, StrictJsonKeepsNestedStructure) {
  // Writing the result out again shows that nesting, null and the negative fraction come through
  // the strict parser unchanged.
  auto doc =
      parse_json_strict(R"({"a": [1, [2, {"b": null}], {"b": 1}], "c": {"b": 2}, "d": -1.5})");
  ASSERT_TRUE(doc.has_value()) << doc.error();
  EXPECT_EQ(doc->dump(), R"({"a":[1,[2,{"b":null}],{"b":1}],"c":{"b":2},"d":-1.5})");
  // The same name in sibling objects is fine; only one object holding it twice is not.
  EXPECT_FALSE(parse_json_strict(R"([{"b": 1}, {"b": 2, "c": {"b": 1, "b": 1}}])").has_value());
}

TEST(Rfc3339, AcceptsOnlyFullDateTimes) {
  // Lower-case letters, a fraction of any length and the leap second :60 are accepted. 2000 has a
  // 29 February because it is divisible by 400.
  for (const char* good :
       {"2026-12-16T14:29:35Z", "2026-12-16t14:29:35z", "2024-02-29T00:00:00Z",
        "2000-02-29T23:59:59.123456-08:00", "1990-12-31T23:59:60Z", "2026-01-01T00:00:00+14:00"})
    EXPECT_TRUE(is_rfc3339_date_time(good)) << good;
  // 1900 is divisible by 100 but not by 400, so it has no 29 February. A point needs digits after
  // it, the offset needs its colon, and nothing may follow the offset. A space in place of the "T"
  // is refused as well.
  for (const char* bad :
       {"", "2026-12-16", "2026-12-16T14:29:35", "2026-12-16 14:29:35Z", "2026-13-01T00:00:00Z",
        "2026-04-31T00:00:00Z", "1900-02-29T00:00:00Z", "2026-12-16T24:00:00Z",
        "2026-12-16T14:60:00Z", "2026-12-16T14:29:35.Z", "2026-12-16T14:29:35+0100",
        "2026-12-16T14:29:35+01:00x", "26-12-16T14:29:35Z", "Wed, 16 Dec 2026 14:29:35 GMT"})
    EXPECT_FALSE(is_rfc3339_date_time(bad)) << bad;
}

TEST(PlatformSelection, TakesTheFirstKeyOfThisBuild) {
  // The key with the bundle type comes first, so it wins over the general one. The type "unknown"
  // adds no key of its own.
  const auto windows = platform_keys("windows", "x86_64", "nsis");
  EXPECT_EQ(windows, (std::vector<std::string>{"windows-x86_64-nsis", "windows-x86_64"}));
  EXPECT_EQ(platform_keys("linux", "x86_64", "unknown"), std::vector<std::string>{"linux-x86_64"});
  const auto linux = platform_keys("linux", "x86_64", "appimage");

  auto entry = [](const char* url) {
    return R"({"url": ")" + std::string(url) + R"(", "signature": "s"})";
  };
  struct Case {
    std::string platforms;
    std::vector<std::string> keys;
    const char* url;  // nullptr: no entry for this build
  } cases[] = {
      {R"({"windows-x86_64": )" + entry("https://a/w") + "}", windows, "https://a/w"},
      {R"({"windows-x86_64-msi": )" + entry("https://a/m") + "}", windows, nullptr},
      {R"({"windows-x86_64": )" + entry("https://a/w") + R"(, "windows-x86_64-nsis": )" +
           entry("https://a/n") + "}",
       windows, "https://a/n"},
      {R"({"linux-x86_64": )" + entry("https://a/l") + R"(, "linux-x86_64-appimage": )" +
           entry("https://a/i") + "}",
       linux, "https://a/i"},
      {R"({"linux-x86_64-deb": )" + entry("https://a/d") + "}", linux, nullptr},
  };
  for (const auto& c : cases) {
    auto m = parse_manifest(with_platforms(c.platforms));
    ASSERT_TRUE(m.has_value()) << m.error();
    auto chosen = select_platform(*m, c.keys);
    if (c.url) {
      ASSERT_TRUE(chosen.has_value()) << c.platforms << ": " << chosen.error();
      EXPECT_EQ(chosen->url, c.url);
    } else {
      EXPECT_FALSE(chosen.has_value()) << c.platforms;
    }
  }
  // Without a platforms object, the key list plays no part and both builds get the same entry.
  auto everywhere =
      parse_manifest(R"({"version": "1.0.1", "url": "https://a/all", "signature": "s"})");
  EXPECT_EQ(select_platform(*everywhere, windows)->url, "https://a/all");
  EXPECT_EQ(select_platform(*everywhere, linux)->url, "https://a/all");
}

}  // namespace
}  // namespace lucidra::updater
