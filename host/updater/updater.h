// The self-updater's two operations as the bridge calls them from a worker thread: check for a
// newer release, then download, verify and install it. Thread-safe; one object per program.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "updater/http_fetch.h"
#include "updater/installer_kind.h"

namespace lucidra::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
  std::string current_version;
  std::string target;  // "linux" or "windows"
  std::string arch;
  std::string bundle_type;
  std::string user_agent;  // one product token: name "/" version
  std::chrono::milliseconds check_timeout{30'000};
  std::chrono::milliseconds stall_timeout{30'000};
  std::uint64_t max_manifest = 1u << 20;
  std::uint64_t max_download = 512u << 20;
};

// What the check hands to the page.
struct UpdateMetadata {
  std::uint64_t rid = 0;
  std::string current_version;
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;
  nlohmann::json raw_json;

  // {rid, currentVersion, version, date, body, rawJson}
  nlohmann::json to_json() const;
};

// A download whose signature verified.
struct VerifiedDownload {
  InstallerKind kind;
  std::string bytes;

  std::span<const unsigned char> data() const {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
  }
};

using Fetcher = std::function<std::expected<FetchResponse, std::string>(const FetchRequest&)>;
// Receives {"event": "Started", "data": {"contentLength": n|null}}, {"event": "Progress",
// "data": {"chunkLength": n}} and {"event": "Finished"}, in this order.
using DownloadEvents = std::function<void(const nlohmann::json&)>;
using Installer = std::function<std::expected<void, std::string>(const VerifiedDownload&)>;

class Updater {
 public:
  explicit Updater(UpdaterSettings settings, Fetcher fetcher = fetch);

  // Nothing when the release is not newer than this program.
  std::expected<std::optional<UpdateMetadata>, std::string> check();

  // Downloads the update `rid` names and verifies its signature; nothing is written.
  std::expected<VerifiedDownload, std::string> download(std::uint64_t rid,
                                                        const DownloadEvents& events);

  // download, then `install` with the verified file.
  std::expected<void, std::string> download_and_install(std::uint64_t rid,
                                                        const DownloadEvents& events,
                                                        const Installer& install);

 private:
  struct Pending {
    std::string url;
    std::string signature;
  };

  UpdaterSettings settings_;
  Fetcher fetcher_;
  std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, Pending> pending_;
};

// The Linux install: an ELF download replaces `executable` in place.
Installer replace_executable_installer(std::filesystem::path executable);

}  // namespace lucidra::updater
