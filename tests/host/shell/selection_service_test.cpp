#include "shell/selection_service.h"

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "shell/bridge.h"
#include "shell/shell.h"

namespace lucidra::shell {
namespace {

using testing::FakeBackend;
using testing::FakeWindow;
using Outcome = std::expected<std::optional<std::string>, std::string>;

// Answers each read with the outcome it was given, at once.
class FakeRead final : public platform::SelectionRead {
 public:
  explicit FakeRead(Outcome outcome) : outcome_(std::move(outcome)) {}
  void read(Done done) override { done(outcome_); }

 private:
  Outcome outcome_;
};

// `selection.read_text` in a shell whose desktop gives `outcome`, or has no selection fill at
// all when `outcome` is empty.
CommandResult read_text(std::optional<Outcome> outcome) {
  ShellBuilder builder;
  builder.service(std::make_unique<SelectionService>(
      [&]() -> std::expected<std::unique_ptr<platform::SelectionRead>, std::string> {
        if (!outcome) return std::unexpected(std::string("needs an X11 display"));
        return std::make_unique<FakeRead>(*outcome);
      }));
  manifest::AppContext context;
  context.product_name = "Lucidra";
  Shell shell(std::move(builder), std::move(context), std::make_unique<FakeBackend>());
  EXPECT_TRUE(shell.run().has_value());
  auto* main = static_cast<FakeWindow*>(*shell.create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
  CommandResult answer = std::unexpected(std::string("no answer"));
  route_message(shell.commands(), *main, {{"cmd", "selection.read_text"}, {"args", nlohmann::json::object()}},
                [&](CommandResult result) { answer = std::move(result); });
  return answer;
}

TEST(SelectionService, AnswersTheSelectedTextNullForNoneAndTheReasonOfAFailure) {
  EXPECT_EQ(read_text(Outcome(std::string("grüße, the words"))).value(), "grüße, the words");
  EXPECT_TRUE(read_text(Outcome(std::nullopt)).value().is_null());
  EXPECT_EQ(read_text(Outcome(std::unexpected(std::string("the clipboard stayed busy")))).error(),
            "the clipboard stayed busy");
  // The program runs on without the facility; the page then fills from the clipboard.
  EXPECT_EQ(read_text(std::nullopt).error(), "The selected text cannot be read here (needs an X11 display)");
}

}  // namespace
}  // namespace lucidra::shell
