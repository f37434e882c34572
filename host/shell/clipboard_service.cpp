#include "shell/clipboard_service.h"

#include <gtk/gtk.h>

#include "shell/bridge.h"

namespace lucidra::shell {
namespace {

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

}  // namespace

std::expected<void, std::string> ClipboardService::init(Shell& shell) {
  // Reading waits for the owning program's answer, so it is asynchronous: the loop never blocks.
  shell.bridge().add_operation("clipboard.read_text", [](const CommandCall&, Bridge::Reply reply) {
    gtk_clipboard_request_text(clipboard(), [](GtkClipboard*, const gchar* text, gpointer data) {
      std::unique_ptr<Bridge::Reply> reply(static_cast<Bridge::Reply*>(data));
      (*reply)(text ? nlohmann::json(text) : nlohmann::json(nullptr));
    }, new Bridge::Reply(std::move(reply)));
  });
  shell.bridge().add_operation("clipboard.write_text", Bridge::SyncOperation([](const CommandCall& call) -> CommandResult {
    if (!call.args.contains("text") || !call.args["text"].is_string())
      return std::unexpected(std::string("invalid args `text` for command `clipboard.write_text`: expected a string"));
    const std::string text = call.args["text"];
    // GTK hands the text to a clipboard manager, where one runs, when the program ends.
    gtk_clipboard_set_text(clipboard(), text.c_str(), static_cast<gint>(text.size()));
    return nullptr;
  }));
  return {};
}

}  // namespace lucidra::shell
