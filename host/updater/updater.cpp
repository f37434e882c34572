/*
 * Splits an update into a check and a download that are linked by a numeric handle. check fetches
 * the manifest, picks the entry for this build and, for a newer version, stores its URL and
 * signature in pending_ under a new rid; download looks the rid up, fetches that URL and returns
 * the bytes only once their signature verified. After construction only pending_ and next_rid_
 * change, and mutex_ is held just around their use, so transfers run without the lock.
 */
#include "updater/updater.h"

#include "platform/executable_file.h"
#include "updater/check.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/platform_keys.h"
#include "updater/sodium_library.h"

namespace lucidra::updater {
namespace {

using json = nlohmann::json;
using Error = std::unexpected<std::string>;

// An absent text becomes JSON null, so its key is still there for the reader.
json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

}  // namespace

json UpdateMetadata::to_json() const {
  return {{"rid", rid},
          {"currentVersion", current_version},
          {"version", version},
          {"date", optional_text(date)},
          {"body", optional_text(body)},
          {"rawJson", raw_json}};
}

Updater::Updater(UpdaterSettings settings, Fetcher fetcher)
    : settings_(std::move(settings)), fetcher_(std::move(fetcher)) {}

std::expected<std::optional<UpdateMetadata>, std::string> Updater::check() {
  // An update that cannot be verified cannot be installed: say so before looking for one.
  if (auto verifier = sodium(); !verifier) return Error(verifier.error());
  auto current = base::parse_version(settings_.current_version);
  // The program's own version is parsed before any request, as without it no release could be
  // compared.
  if (!current) return Error("this program's version: " + current.error());
  const EndpointValues values{settings_.current_version, settings_.target, settings_.arch,
                              settings_.bundle_type};
  // Gives fetch_manifest a plain URL-to-answer function with this program's limits and timeouts
  // filled in. The status is passed on unjudged; only a failed transfer is an error here.
  auto get = [&](const std::string& url) -> AnswerOrError {
    FetchRequest request;
    request.url = url;
    request.default_accept = "application/json";
    request.user_agent = settings_.user_agent;
    request.total_timeout = settings_.check_timeout;
    request.stall_timeout = settings_.stall_timeout;
    request.max_body = settings_.max_manifest;
    auto response = fetcher_(request);
    if (!response) return Error(response.error());
    return HttpAnswer{response->status, std::move(response->body)};
  };
  auto manifest = fetch_manifest(settings_.endpoints, values, get);
  if (!manifest) return Error(manifest.error());
  if (!*manifest) return std::nullopt;

  // The platform first: a release without an entry for this build is an error even when it is
  // not newer.
  auto entry = select_platform(
      **manifest, platform_keys(settings_.target, settings_.arch, settings_.bundle_type));
  if (!entry) return Error(entry.error());
  // An equal version ends here like an older one: a manifest with 1.2.0 offers nothing to a
  // program at 1.2.0.
  if (base::compare((*manifest)->version, *current) != std::strong_ordering::greater) return std::nullopt;

  // Entries are added and never removed, so a rid stays valid for the life of this object and a
  // failed download can be tried again with it.
  std::lock_guard lock(mutex_);
  const std::uint64_t rid = next_rid_++;
  pending_[rid] = Pending{entry->url, entry->signature};
  return UpdateMetadata{rid,
                        settings_.current_version,
                        (*manifest)->version_text,
                        (*manifest)->pub_date,
                        (*manifest)->notes,
                        std::move((*manifest)->raw)};
}

std::expected<VerifiedDownload, std::string> Updater::download(std::uint64_t rid,
                                                               const DownloadEvents& events) {
  // Copied out under the lock, so that the long transfer below neither blocks other calls nor
  // depends on the map.
  Pending pending;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(rid);
    if (it == pending_.end())
      return Error("no update is known by the handle " + std::to_string(rid));
    pending = it->second;
  }
  if (auto verifier = sodium(); !verifier) return Error(verifier.error());
  // Key and signature are read before the download, so a bad one costs no traffic.
  auto key_file = decode_base64(settings_.pubkey);
  if (!key_file) return Error("the update public key is not Base64");
  auto key = parse_public_key(*key_file);
  if (!key) return Error(key.error());
  auto signature_file = decode_base64(pending.signature);
  if (!signature_file) return Error("the release signature is not Base64");
  auto signature = parse_signature(*signature_file);
  if (!signature) return Error(signature.error());

  // total_timeout keeps its default here, while check sets it; stall_timeout and max_download are
  // the limits this call chooses.
  FetchRequest request;
  request.url = pending.url;
  request.default_accept = "application/octet-stream";
  request.user_agent = settings_.user_agent;
  request.stall_timeout = settings_.stall_timeout;
  request.max_body = settings_.max_download;
  // Both callbacks refer to the caller's events, which stays alive until the fetcher_ call below
  // has returned. An unknown length is reported as null.
  request.on_started = [&](std::optional<std::uint64_t> length) {
    events({{"event", "Started"},
            {"data", {{"contentLength", length ? json(*length) : json(nullptr)}}}});
  };
  request.on_piece = [&](std::size_t bytes) {
    events({{"event", "Progress"}, {"data", {{"chunkLength", bytes}}}});
  };
  auto response = fetcher_(request);
  if (!response) return Error(response.error());
  // A transfer can succeed and still bring an error page, such as one with status 404; only 200 to
  // 299 counts as the file.
  if (response->status < 200 || response->status > 299)
    return Error("the release host answered the download with status " +
                 std::to_string(response->status));
  // Tells that the transfer ended, not that the file is good: verification comes next and can
  // still fail.
  events({{"event", "Finished"}});

  // The kind elf is only a first value; the real one is read from the content below, after the
  // signature verified, so installer_kind sees verified bytes only.
  VerifiedDownload download{InstallerKind::elf, std::move(response->body)};
  if (auto verified = verify(*key, *signature, download.data()); !verified)
    return Error(verified.error());
  auto kind = installer_kind(download.data());
  if (!kind) return Error(kind.error());
  download.kind = *kind;
  return download;
}

std::expected<void, std::string> Updater::download_and_install(std::uint64_t rid,
                                                               const DownloadEvents& events,
                                                               const Installer& install) {
  // A failed download or signature returns before install is called, so an installer never gets
  // unverified bytes.
  auto verified = download(rid, events);
  if (!verified) return Error(verified.error());
  return install(*verified);
}

Installer replace_executable_installer(std::filesystem::path executable) {
  return [executable = std::move(executable)](
             const VerifiedDownload& download) -> std::expected<void, std::string> {
    // The signature vouches for the bytes, not for their kind, so a verified file of another kind
    // is refused before the executable is touched.
    if (download.kind != InstallerKind::elf)
      return Error("the release for this platform is not a Linux executable");
    return platform::replace_executable(executable, download.data());
  };
}

}  // namespace lucidra::updater
