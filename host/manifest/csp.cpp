/*
 * Builds the policy text one directive at a time: the first string is the name, and each later one
 * is expanded into its sources, which are appended to it. The first malformed directive or unknown
 * placeholder ends the work with an error, so no partial policy is returned.
 */
#include "manifest/csp.h"

#include <sstream>

namespace lucidra::manifest {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  // Extraction skips runs of whitespace, so a blank value yields no words.
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::expected<std::vector<std::string>, std::string> expand(const std::string& source,
                                                            const PolicyValues& v) {
  if (source == "{service}") return words(v.service);
  if (source == "{connect-extra}") return words(v.connect_extra);
  if (source == "{frame}") return words(v.frame);
  if (source == "{script-hashes}") return v.script_hashes;
  // A misspelt placeholder fails here instead of landing in the policy as a literal source.
  if (source.starts_with('{')) return std::unexpected("unknown placeholder " + source);
  return std::vector<std::string>{source};
}

}  // namespace

std::expected<std::string, std::string> compose_policy(const nlohmann::json& directives,
                                                       const PolicyValues& values) {
  if (!directives.is_array()) return std::unexpected(std::string("the policy is not an array"));
  std::string policy;
  for (const auto& directive : directives) {
    if (!directive.is_array() || directive.empty() || !directive[0].is_string())
      return std::unexpected("a directive is not [name, source…]: " + directive.dump());
    std::string text = directive[0];
    for (std::size_t i = 1; i < directive.size(); ++i) {
      if (!directive[i].is_string())
        return std::unexpected("a source is not a string: " + directive.dump());
      auto sources = expand(directive[i], values);
      if (!sources) return std::unexpected(sources.error());
      // With connect_extra "a b", the directive ["connect-src", "{connect-extra}"] becomes
      // "connect-src a b"; with a blank value just the name remains.
      for (const auto& s : *sources) text += " " + s;
    }
    policy += (policy.empty() ? "" : "; ") + text;
  }
  return policy;
}

}  // namespace lucidra::manifest
