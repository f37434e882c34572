/*
 * Reads a release manifest into a ReleaseManifest and picks the entry for one platform from it.
 * parse_manifest goes from strict JSON through the version, notes and date to the download
 * entries, and the first error ends it. It fills either platforms or everywhere, and
 * select_platform relies on exactly that.
 */
#include "updater/manifest.h"

#include "updater/json_strict.h"
#include "updater/rfc3339.h"
#include "updater/url_syntax.h"

namespace lucidra::updater {
namespace {

using json = nlohmann::json;
using Error = std::unexpected<std::string>;

// A member that may be missing; present but of another type than a string (null counts as
// missing) is an error.
std::expected<std::optional<std::string>, std::string> optional_string(const json& object,
                                                                       const char* name) {
  // The result has three states: an error for a wrong type, an empty optional for a missing or
  // null member, else the text. Callers therefore test twice, first the expected and then the
  // optional.
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return Error(std::string("\"") + name + "\" is not a string");
  return it->get<std::string>();
}

std::expected<PlatformEntry, std::string> read_entry(const json& object, const std::string& where) {
  auto url = optional_string(object, "url");
  auto signature = optional_string(object, "signature");
  if (!url) return Error(where + ": " + url.error());
  if (!signature) return Error(where + ": " + signature.error());
  // An empty string passes this test, as only missing or null members are caught; for the URL the
  // next check decides.
  if (!*url || !*signature) return Error(where + " needs both \"url\" and \"signature\"");
  if (!parse_absolute_url(**url)) return Error(where + ": \"url\" is not an absolute URL");
  return PlatformEntry{std::move(**url), std::move(**signature)};
}

}  // namespace

std::expected<ReleaseManifest, std::string> parse_manifest(std::string_view body) {
  auto doc = parse_json_strict(body);
  if (!doc) return Error("the release manifest is not valid JSON: " + doc.error());
  if (!doc->is_object()) return Error("the release manifest is not a JSON object");
  const json& m = *doc;
  ReleaseManifest out;

  // "name" is the older spelling of "version": both together name one member twice.
  if (m.contains("version") && m.contains("name"))
    return Error("release manifest: \"version\" is given twice, also as \"name\"");
  // The test above goes by presence, so even a null "version" beside a "name" is refused. "name"
  // is read only when "version" is missing or null.
  auto version = optional_string(m, "version");
  if (version && !*version) version = optional_string(m, "name");
  if (!version) return Error("release manifest: " + version.error());
  if (!*version) return Error("the release manifest has no \"version\"");
  // Drops every leading "v", so "vv1.2.0" is parsed and kept as "1.2.0".
  std::string_view text = **version;
  while (text.starts_with('v')) text.remove_prefix(1);
  auto parsed = base::parse_version(text);
  if (!parsed) return Error("release manifest: " + parsed.error());
  out.version = std::move(*parsed);
  out.version_text = std::string(text);

  auto notes = optional_string(m, "notes");
  if (!notes) return Error("release manifest: " + notes.error());
  out.notes = std::move(*notes);

  auto pub_date = optional_string(m, "pub_date");
  if (!pub_date) return Error("release manifest: " + pub_date.error());
  if (*pub_date && !is_rfc3339_date_time(**pub_date))
    return Error("release manifest: \"pub_date\" is not an RFC 3339 date-time");
  out.pub_date = std::move(*pub_date);

  // A null "platforms" counts as missing and leads to the single top-level entry. When the object
  // is there, a top-level "url" is not read.
  if (auto platforms = m.find("platforms"); platforms != m.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return Error("release manifest: \"platforms\" is not an object");
    out.platforms.emplace();
    for (const auto& [key, value] : platforms->items()) {
      const std::string where = "release manifest: platform \"" + key + "\"";
      if (!value.is_object()) return Error(where + " is not an object");
      auto entry = read_entry(value, where);
      // One bad entry fails the whole manifest, even if it is for another platform.
      if (!entry) return Error(entry.error());
      out.platforms->emplace(key, std::move(*entry));
    }
  } else {
    auto entry = read_entry(m, "release manifest without \"platforms\"");
    if (!entry) return Error(entry.error());
    out.everywhere = std::move(*entry);
  }
  // This must come last: m refers to *doc and is emptied by the move.
  out.raw = std::move(*doc);
  return out;
}

std::expected<PlatformEntry, std::string> select_platform(const ReleaseManifest& manifest,
                                                          const std::vector<std::string>& keys) {
  // A single entry for every platform wins without a look at the keys.
  if (manifest.everywhere) return *manifest.everywhere;
  // The order of keys decides, not the map's: with "linux-x86_64-appimage" before "linux-x86_64",
  // the general entry serves only if the specific one is absent.
  for (const auto& key : keys)
    if (auto it = manifest.platforms->find(key); it != manifest.platforms->end()) return it->second;
  std::string names;
  for (const auto& key : keys) names += (names.empty() ? "" : ", ") + key;
  return Error("the release offers nothing for this platform (" + names + ")");
}

}  // namespace lucidra::updater
