// The check's walk over the release-manifest endpoints, with the network behind a function so
// the rules per answer are tested without one.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "updater/endpoint.h"
#include "updater/manifest.h"

namespace lucidra::updater {

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// An answer, or the error text when none came (connection, name resolution, TLS, timeout).
using AnswerOrError = std::expected<HttpAnswer, std::string>;

// What one endpoint's answer means for the check.
struct NoUpdate {};
struct Failure {
  std::string text;  // remembered; the next endpoint is tried
};
struct SkipEndpoint {};  // a failure status: the next endpoint is tried, nothing remembered
using EndpointOutcome = std::variant<NoUpdate, ReleaseManifest, Failure, SkipEndpoint>;

EndpointOutcome judge_answer(const AnswerOrError& answer);

// Tries the endpoints in order. Gives the first manifest read, nothing for a 204 answer, or the
// remembered failure (or a general one when every endpoint answered with a failure status).
std::expected<std::optional<ReleaseManifest>, std::string> fetch_manifest(
    const std::vector<std::string>& endpoints, const EndpointValues& values,
    const std::function<AnswerOrError(const std::string& url)>& get);

}  // namespace lucidra::updater
