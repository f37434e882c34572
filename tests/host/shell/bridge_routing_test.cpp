/*
 * Sends messages through the bridge the way a page would and checks the answer that comes back.
 * The routing cases hand parsed JSON to route_message with a CommandTable and a FakeWindow, whose
 * label and origin decide what the call may do. The text cases start one step earlier:
 * take_message_text reads raw text, passes the parsed message on to the same routing, and its
 * answer must name the argument that holds broken text. The last test covers the other direction,
 * where deliver turns a message into a script for the page.
 */
#include "shell/bridge.h"
#include "shell/bridge_message.h"

#include <gtest/gtest.h>

#include <optional>

#include "fake_backend.h"

namespace lucidra::shell {
namespace {

using testing::FakeWindow;

// One message and the outcome it must have. The error is compared just when result is empty, so
// cases that succeed leave it as "".
struct RouteCase {
  const char* name;
  const char* window;
  bool ui_origin;
  const char* message;  // JSON text; "not json" stands for a value that did not parse
  // Holds JSON text, so a string answer carries its own quotes: R"("shown")" is the string shown.
  std::optional<const char*> result;  // the JSON answer, or nothing when an error is expected
  const char* error;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

// Registers the commands anew for each case. "updater.check" and "window.set_size" are left out on
// purpose of the cases that need a name without a handler.
class BridgeRouting : public ::testing::TestWithParam<RouteCase> {
 protected:
  BridgeRouting() {
    // Echoes the calling window's label and the args as the handler got them, so an expected
    // answer shows both whose call it was and that missing or null args arrive as {}.
    commands.add("echo", Access::any_page, [](const CommandCall& call) -> CommandResult {
      return nlohmann::ordered_json{{"window", call.window.label()}, {"args", call.args}};
    });
    // Main may call this one and settings may not, which gives the refusal by grant a handler that
    // does exist.
    commands.add("window.show", Access::granted, [](const CommandCall&) -> CommandResult {
      return "shown";
    });
    // Granted to settings as well, so the settings refusals elsewhere are not a blanket ban on
    // dotted names.
    commands.add("window.hide", Access::granted, [](const CommandCall&) -> CommandResult {
      return "hidden";
    });
  }
  CommandTable commands;
};

TEST_P(BridgeRouting, AnswersEachMessageOnceWithItsResultOrError) {
  const RouteCase& c = GetParam();
  FakeWindow window(c.window, c.ui_origin);
  // With exceptions turned off, text that does not parse becomes a discarded value, which
  // route_message must refuse like any other message that is not an object.
  const auto message = nlohmann::json::parse(c.message, nullptr, false);
  int answers = 0;
  // A placeholder, since the result type needs some value before the callback has run.
  CommandResult answer = std::unexpected(std::string("no answer"));
  route_message(commands, window, message, [&](CommandResult result) {
    ++answers;
    answer = std::move(result);
  });
  // Stops the case before the placeholder could be read as a real answer; no answer and a second
  // answer both fail here. The callback has to run before route_message returns.
  ASSERT_EQ(answers, 1);
  if (c.result) {
    ASSERT_TRUE(answer.has_value()) << answer.error();
    // Ordered JSON compares its keys in order too, so "window" must come before "args".
    EXPECT_EQ(*answer, nlohmann::ordered_json::parse(*c.result));
  } else {
    ASSERT_FALSE(answer.has_value()) << answer->dump();
    EXPECT_EQ(answer.error(), c.error);
  }
}

// The refusals show the order of the checks. "updater.check" has no handler: settings, which lacks
// the grant, gets "not allowed by ACL", while main, which has it, gets "not found". A name without
// a dot such as "format_disk" goes straight to "not found". A note in "unreadable_args" counts
// just when it is an object: ["a"] is ignored, while {"a":5} still refuses argument a, with
// nothing after the colon because 5 is no text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeRouting,
    ::testing::Values(
        RouteCase{"host_command", "main", true, R"({"cmd":"echo","args":{"a":1}})",
                  R"({"window":"main","args":{"a":1}})", ""},
        RouteCase{"host_command_from_settings", "settings", true, R"({"cmd":"echo"})",
                  R"({"window":"settings","args":{}})", ""},
        RouteCase{"null_args_are_empty", "main", true, R"({"cmd":"echo","args":null})",
                  R"({"window":"main","args":{}})", ""},
        RouteCase{"granted_operation", "main", true, R"({"cmd":"window.show","args":{}})",
                  R"("shown")", ""},
        RouteCase{"settings_may_hide_itself", "settings", true, R"({"cmd":"window.hide"})",
                  R"("hidden")", ""},
        RouteCase{"other_origin", "main", false, R"({"cmd":"echo","args":{}})", std::nullopt,
                  "calls are only accepted from the program's own pages"},
        RouteCase{"not_an_object", "main", true, R"([1,2])", std::nullopt,
                  "invalid bridge message: expected {cmd, args}"},
        RouteCase{"not_json", "main", true, "not json", std::nullopt,
                  "invalid bridge message: expected {cmd, args}"},
        RouteCase{"cmd_not_a_string", "main", true, R"({"cmd":7})", std::nullopt,
                  "invalid bridge message: expected {cmd, args}"},
        RouteCase{"args_not_an_object", "main", true, R"({"cmd":"echo","args":[1]})",
                  std::nullopt, "invalid args for command echo: expected an object"},
        RouteCase{"unknown_dotted_name", "main", true, R"({"cmd":"window.set_size"})",
                  std::nullopt, "Command window.set_size not allowed by ACL"},
        RouteCase{"settings_outside_its_grants", "settings", true, R"({"cmd":"window.show"})",
                  std::nullopt, "Command window.show not allowed by ACL"},
        RouteCase{"settings_unanswered_operation", "settings", true,
                  R"({"cmd":"updater.check"})", std::nullopt,
                  "Command updater.check not allowed by ACL"},
        RouteCase{"granted_but_unanswered", "main", true, R"({"cmd":"updater.check"})",
                  std::nullopt, "Command updater.check not found"},
        RouteCase{"unknown_host_command", "main", true, R"({"cmd":"format_disk"})",
                  std::nullopt, "Command format_disk not found"},
        RouteCase{"odd_unreadable_note_is_ignored", "main", true,
                  R"({"cmd":"echo","args":{},"unreadable_args":["a"]})",
                  R"({"window":"main","args":{}})", ""},
        RouteCase{"unreadable_note_without_a_text", "main", true,
                  R"({"cmd":"echo","args":{},"unreadable_args":{"a":5}})", std::nullopt,
                  "invalid args `a` for command `echo`: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts as the web view hands them over: it writes a string with an unpaired surrogate (text
// cut inside a character) as an escape such as \ud83d.
struct ReadCase {
  const char* name;
  const char* text;
  std::optional<const char*> result;  // the JSON answer of `echo`, or nothing on error
  // An owning string, unlike the error in RouteCase, because most of these texts are joined with
  // kCutText at run time and a plain pointer would outlive the joined text.
  std::string error;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class BridgeMessageText : public ::testing::TestWithParam<ReadCase> {};

// Runs raw text through reading and routing together, with the handler counting its runs, so a
// refused text is also shown never to reach a command.
TEST_P(BridgeMessageText, NamesTheArgumentWithAnUnpairedSurrogate) {
  const ReadCase& c = GetParam();
  CommandTable commands;
  int runs = 0;
  commands.add("echo", Access::any_page, [&](const CommandCall& call) -> CommandResult {
    ++runs;
    return call.args;
  });
  FakeWindow window("main");
  // Stays empty until a reply comes, which keeps "no answer" apart from an answer that is an
  // error.
  std::optional<CommandResult> answer;
  // The first callback routes the parsed message and passes the given reply along; the second
  // receives the final result.
  take_message_text(
      c.text,
      [&](const nlohmann::json& message, Reply reply) { route_message(commands, window, message, reply); },
      [&](CommandResult result) { answer = std::move(result); });
  ASSERT_TRUE(answer.has_value());
  if (c.result) {
    ASSERT_TRUE(answer->has_value()) << answer->error();
    // The first star opens the optional, the second the result inside it.
    EXPECT_EQ(**answer, nlohmann::ordered_json::parse(*c.result));
  } else {
    ASSERT_FALSE(answer->has_value()) << (*answer)->dump();
    EXPECT_EQ(answer->error(), c.error);
    EXPECT_EQ(runs, 0) << "the command never sees the text";
  }
}

constexpr const char* kCutText =
    "a string holds an unpaired surrogate (a character cut in half)";

INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeMessageText,
    ::testing::Values(
        ReadCase{"paired_surrogates",
                 R"({"cmd":"echo","args":{"text":"a\ud83d\ude00\uD83D\uDE00"}})",
                 "{\"text\":\"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80\"}", ""},
        ReadCase{"escaped_backslash_is_no_escape",
                 R"({"cmd":"echo","args":{"text":"\\ud83d\""}})", R"({"text":"\\ud83d\""})", ""},
        ReadCase{"high_at_the_end", R"({"cmd":"echo","args":{"a":1,"text":"emoji \ud83d"}})",
                 std::nullopt, std::string("invalid args `text` for command `echo`: ") + kCutText},
        ReadCase{"low_alone_deep_in_the_value",
                 R"({"cmd":"echo","args":{"config":{"shortcut":"x","default_persona":["\uDE00z"]}}})",
                 std::nullopt, std::string("invalid args `config` for command `echo`: ") + kCutText},
        ReadCase{"in_a_nested_key", R"({"cmd":"echo","args":{"config":{"\ud800":"x"}}})",
                 std::nullopt, std::string("invalid args `config` for command `echo`: ") + kCutText},
        ReadCase{"two_highs_then_a_low",
                 R"({"cmd":"echo","args":{"text":"\ud83d\ud83d\ude00"}})", std::nullopt,
                 std::string("invalid args `text` for command `echo`: ") + kCutText},
        ReadCase{"args_before_cmd", R"({"args":{"text":"\ud83d"},"cmd":"echo"})", std::nullopt,
                 std::string("invalid args `text` for command `echo`: ") + kCutText},
        ReadCase{"unknown_command_first", R"({"cmd":"nothing","args":{"text":"\ud83d"}})",
                 std::nullopt, "Command nothing not found"},
        ReadCase{"in_the_command_name", R"({"cmd":"echo\ud83d","args":{}})", std::nullopt,
                 "invalid bridge message: expected {cmd, args}"},
        ReadCase{"in_an_argument_name", R"({"cmd":"echo","args":{"t\ud83d":"x"}})", std::nullopt,
                 "invalid bridge message: expected {cmd, args}"},
        ReadCase{"the_page_cannot_name_unreadable_arguments",
                 R"({"cmd":"echo","args":{"a":1},"unreadable_args":{"a":"made up"}})",
                 R"({"a":1})", ""},
        ReadCase{"invalid_utf8", "{\"cmd\":\"echo\",\"args\":{\"text\":\"\xED\xA0\xBD\"}}",
                 std::nullopt, "invalid bridge message: expected {cmd, args}"},
        ReadCase{"not_json", R"({"cmd":"echo","args":{"text":"\ud83d"})", std::nullopt,
                 "invalid bridge message: expected {cmd, args}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeDelivery, HandsTheMessageToThePageAsJson) {
  FakeWindow window("main");
  // The payload holds a quote and a closing bracket that would end the call early if the text were
  // pasted in unescaped; as JSON it remains one string. The leading window.__lucidra check makes
  // the script do nothing on a page that has not set up its receiver.
  deliver(window, {{"event", "deep-link-auth"}, {"payload", "lucidra://a\");alert(1)//"}});
  ASSERT_EQ(window.scripts.size(), 1u);
  EXPECT_EQ(window.scripts[0],
            "window.__lucidra && window.__lucidra.receive("
            R"({"event":"deep-link-auth","payload":"lucidra://a\");alert(1)//"});)");
}

}  // namespace
}  // namespace lucidra::shell
