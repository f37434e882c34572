// The program's assembly, shared by every platform; each platform's main gives its backend and
// what only it has.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "manifest/context.h"
#include "shell/backend.h"
#include "shell/service.h"
#include "shell/shell.h"
#include "updater/updater.h"

namespace lucidra {

// What one platform's program adds to the shared assembly.
struct ProgramExtras {
  // Services after the common ones, in this order; the updater comes last.
  std::vector<std::unique_ptr<shell::Service>> services;
  // The updater's install step on this platform.
  updater::Installer install_update;
  // How the updater speaks to the release host on this platform.
  updater::Fetcher fetch_update = updater::fetch;
  // Called once the host commands are in the table, before the loop runs.
  std::function<void(shell::Shell&)> install;
  // How long the panel stays hidden before its page is let go; none where the backend keeps
  // its pages.
  std::optional<std::chrono::milliseconds> release_page_after;
};

// Makes the windowing backend for the built context; it may end the program when the platform
// cannot show anything.
using BackendMaker = std::function<std::unique_ptr<shell::Backend>(const manifest::AppContext&)>;

// Claims the single instance first (a later launch hands over and ends there), then assembles
// the shell with its services and hooks, builds the application context, registers the URL
// scheme, makes the backend and runs the event loop. Returns only when the program ends.
[[noreturn]] void run(const BackendMaker& make_backend, ProgramExtras extras);

}  // namespace lucidra
