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

using Moment = platform::SelectionRead::Moment;

// Answers each read with the outcome it was given, at once, at its moment.
class FakeRead final : public platform::SelectionRead {
 public:
  FakeRead(Outcome outcome, Moment moment) : outcome_(std::move(outcome)), moment_(moment) {}
  Moment moment() const override { return moment_; }
  void remember_target() override {}
  void read(Done done) override { done(outcome_); }

 private:
  Outcome outcome_;
  Moment moment_;
};

// `selection.read_text` at `asked` in a shell whose desktop reads at `reads` and gives
// `outcome`, or has no selection fill at all when `outcome` is empty.
CommandResult read_text(std::optional<Outcome> outcome, std::string asked = "shown",
                        Moment reads = Moment::once_shown) {
  ShellBuilder builder;
  builder.service(std::make_unique<SelectionService>(
      [&]() -> std::expected<std::unique_ptr<platform::SelectionRead>, std::string> {
        if (!outcome) return std::unexpected(std::string("needs an X11 display"));
        return std::make_unique<FakeRead>(*outcome, reads);
      }));
  manifest::AppContext context;
  context.product_name = "Lucidra";
  Shell shell(std::move(builder), std::move(context), std::make_unique<FakeBackend>());
  EXPECT_TRUE(shell.run().has_value());
  auto* main = static_cast<FakeWindow*>(*shell.create_window({.label = "main", .page = "index.html", .title = "Lucidra"}));
  CommandResult answer = std::unexpected(std::string("no answer"));
  route_message(shell.commands(), *main, {{"cmd", "selection.read_text"}, {"args", {{"moment", asked}}}},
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

TEST(SelectionService, ReadsOnlyAtTheDesktopsMomentAndAnswersNullAtTheOther) {
  const Outcome words(std::string("words"));
  EXPECT_EQ(read_text(words, "before_show", Moment::before_show).value(), "words");
  EXPECT_TRUE(read_text(words, "shown", Moment::before_show).value().is_null());
  EXPECT_EQ(read_text(words, "shown", Moment::once_shown).value(), "words");
  EXPECT_TRUE(read_text(words, "before_show", Moment::once_shown).value().is_null());
  EXPECT_EQ(read_text(words, "later").error(), "moment must be \"before_show\" or \"shown\"");
}

}  // namespace
}  // namespace lucidra::shell
