#include "shell/updater_service.h"

#include <thread>

#include "shell/bridge.h"
#include "shell/command_args.h"
#include "shell/page_release.h"
#include "shell/shell.h"
#include "shell/window.h"

namespace lucidra::shell {
namespace {

// Runs `work` on a thread of its own and answers the page with its result on the main thread.
// The reply is only ever touched there: the worker holds it moved-out.
void answer_from_worker(Shell& shell, Reply reply, std::function<CommandResult()> work) {
  std::thread([&shell, reply = std::move(reply), work = std::move(work)]() mutable {
    CommandResult result = work();
    shell.post([reply = std::move(reply), result = std::move(result)] { reply(result); });
  }).detach();
}

}  // namespace

UpdaterService::UpdaterService(updater::UpdaterSettings settings, updater::Fetcher fetcher,
                               updater::Installer install)
    : updater_(std::make_shared<updater::Updater>(std::move(settings), std::move(fetcher))),
      install_(std::move(install)) {}

std::expected<void, std::string> UpdaterService::init(Shell& shell) {
  shell.commands().add_async("updater.check", Access::granted,
                             [this, &shell](const CommandCall&, Reply reply) {
    answer_from_worker(shell, std::move(reply), [updater = updater_]() -> CommandResult {
      auto found = updater->check();
      if (!found) return std::unexpected(found.error());
      if (!*found) return nullptr;
      return nlohmann::ordered_json((*found)->to_json());
    });
  });

  shell.commands().add_async("updater.download_and_install", Access::granted,
                             [this, &shell](const CommandCall& call, Reply reply) {
    const CommandArgs args(call);
    const nlohmann::json rid = args.optional("rid");
    if (!rid.is_number_unsigned()) return reply(std::unexpected(args.invalid("rid", "expected an update handle")));
    auto channel = args.value("channel");
    if (!channel) return reply(std::unexpected(channel.error()));
    // Events go to the page that asked, if its window is still there.
    auto to_page = [&shell, label = call.window.label(), channel = *channel](const nlohmann::json& event) {
      shell.post([&shell, label, channel, event] {
        if (Window* window = shell.window(label))
          deliver(*window, {{"channel", channel}, {"payload", event}});
      });
    };
    // The page that follows the download stays until it ends.
    shell.page_release().hold();
    Reply answer = [&shell, reply = std::move(reply)](CommandResult result) {
      shell.page_release().let_go();
      reply(std::move(result));
    };
    answer_from_worker(shell, std::move(answer),
                       [updater = updater_, install = install_, handle = rid.get<std::uint64_t>(),
                        to_page]() -> CommandResult {
      auto installed = updater->download_and_install(handle, to_page, install);
      if (!installed) return std::unexpected(installed.error());
      return nullptr;
    });
  });
  return {};
}

}  // namespace lucidra::shell
