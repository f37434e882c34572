#include "manifest/csp.h"

#include <sstream>
#include <vector>

namespace lucidra::manifest {
namespace {

std::string directive(std::string_view name, std::initializer_list<std::string_view> sources) {
  std::string out(name);
  for (auto s : sources) {
    // A setting may hold several blank-separated origins, or none.
    std::istringstream words{std::string(s)};
    for (std::string w; words >> w;) out += " " + w;
  }
  return out;
}

}  // namespace

std::string compose_policy(const CspOrigins& o) {
  const std::vector<std::string> directives = {
      directive("default-src", {"'self'"}),
      directive("script-src", {"'self'", "'wasm-unsafe-eval'"}),
      directive("style-src", {"'self'", "'unsafe-inline'"}),
      directive("connect-src", {o.service, o.connect_extra}),
      directive("img-src", {"'self'", "data:", "https:"}),
      directive("font-src", {"'self'", "data:"}),
      directive("frame-src", {o.frame}),
  };
  std::string policy;
  for (const auto& d : directives) policy += (policy.empty() ? "" : "; ") + d;
  return policy;
}

std::string with_script_hashes(std::string_view policy, std::span<const std::string_view> hashes) {
  std::string out;
  std::string_view rest = policy;
  while (!rest.empty()) {
    auto end = rest.find("; ");
    std::string_view d = rest.substr(0, end);
    out += d;
    if (d.starts_with("script-src"))
      for (auto h : hashes) (out += ' ') += h;
    if (end == std::string_view::npos) break;
    out += "; ";
    rest.remove_prefix(end + 2);
  }
  return out;
}

}  // namespace lucidra::manifest
