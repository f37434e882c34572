/*
 * Sorts each endpoint's answer into one of four outcomes and walks the list until a manifest or a
 * 204 settles the check.
 */
#include "updater/check.h"

namespace lucidra::updater {

EndpointOutcome judge_answer(const AnswerOrError& answer) {
  if (!answer) return Failure{answer.error()};
  if (answer->status < 200 || answer->status > 299) return SkipEndpoint{};
  // Must come before parsing: 204 passes the range test above but carries no manifest to read.
  if (answer->status == 204) return NoUpdate{};
  auto manifest = parse_manifest(answer->body);
  if (!manifest) return Failure{manifest.error()};
  return std::move(*manifest);
}

std::expected<std::optional<ReleaseManifest>, std::string> fetch_manifest(
    const std::vector<std::string>& endpoints, const EndpointValues& values,
    const std::function<AnswerOrError(const std::string& url)>& get) {
  std::optional<std::string> remembered;
  for (const auto& endpoint : endpoints) {
    auto url = resolve_endpoint(endpoint, values);
    auto outcome = url ? judge_answer(get(*url)) : EndpointOutcome{Failure{url.error()}};
    if (std::holds_alternative<NoUpdate>(outcome)) return std::nullopt;
    if (auto* manifest = std::get_if<ReleaseManifest>(&outcome)) return std::move(*manifest);
    // A later failure replaces an earlier one, while a skipped endpoint leaves it: a timeout
    // followed by a 404 reports the timeout.
    if (auto* failure = std::get_if<Failure>(&outcome)) remembered = std::move(failure->text);
  }
  if (remembered) return std::unexpected(*remembered);
  return std::unexpected("no update endpoint gave a release manifest");
}

}  // namespace lucidra::updater
