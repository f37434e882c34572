// The self-updater for the pages: updater.check and updater.download_and_install run on worker
// threads, so a slow release host never freezes a window; results, and the download's events on
// the page's channel, come back on the main thread.
#pragma once

#include <memory>

#include "shell/service.h"
#include "updater/updater.h"

namespace lucidra::shell {

class UpdaterService : public Service {
 public:
  UpdaterService(updater::UpdaterSettings settings, updater::Fetcher fetcher,
                 updater::Installer install);

  std::string_view name() const override { return "updater"; }
  std::expected<void, std::string> init(Shell& shell) override;

 private:
  // Shared with the workers, which may outlive a call's window.
  std::shared_ptr<updater::Updater> updater_;
  updater::Installer install_;
};

}  // namespace lucidra::shell
