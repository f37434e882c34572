// The bridge's size and depth limits, from the wire form of each backend: the JSON text that
// WebKitGTK's relay posts, and the numbered web message of WebView2. Whatever the page sends,
// each call is answered once, and a text over a limit is refused before any of it is read.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "fake_backend.h"
#include "shell/bridge.h"
#include "shell/bridge_message.h"
#include "shell/win32/id_transport.h"

namespace lucidra::shell {
namespace {

using testing::FakeWindow;

const std::string kTooLarge = "the message is larger than the bridge's limit of 65536 bytes";
const std::string kTooDeep = "the message is nested deeper than the bridge's limit of 128 levels";
const std::string kNoMessage = "invalid bridge message: expected {cmd, args}";

// A message in the form of `opening`: "{" on WebKitGTK, "{\"id\":7," on WebView2.
using Build = std::function<std::string(const std::string& opening)>;

// An `echo` of a text padded so that the whole message takes exactly `size` bytes.
std::string of_size(const std::string& opening, std::size_t size) {
  const std::string head = opening + R"("cmd":"echo","args":{"text":")";
  const std::string tail = R"("}})";
  return head + std::string(size - head.size() - tail.size(), 'a') + tail;
}

// An `echo` whose argument nests arrays so that the message has `levels` levels in all.
std::string nested(const std::string& opening, std::size_t levels) {
  const std::size_t arrays = levels - 2;  // the message object and the args object
  return opening + R"("cmd":"echo","args":{"deep":)" + std::string(arrays, '[') +
         std::string(arrays, ']') + "}}";
}

std::string million_members(const std::string& opening) {
  std::string text = opening + R"("cmd":"get_config","args":{)";
  for (int i = 0; i < 1'000'000; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
  return text + "}}";
}

struct LimitCase {
  const char* name;
  Build message;
  std::optional<std::string> error;  // nothing: `echo` runs and answers
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kCases[] = {
    {"at_the_size_limit", [](const std::string& o) { return of_size(o, kMaxMessageBytes); },
     std::nullopt},
    {"one_byte_over", [](const std::string& o) { return of_size(o, kMaxMessageBytes + 1); },
     kTooLarge},
    {"at_the_depth_limit", [](const std::string& o) { return nested(o, kMaxMessageDepth); },
     std::nullopt},
    {"one_level_too_deep", [](const std::string& o) { return nested(o, kMaxMessageDepth + 1); },
     kTooDeep},
    // Brackets inside strings, escaped quotes among them, are text, not nesting.
    {"brackets_in_strings",
     [](const std::string& o) {
       return o + R"("cmd":"echo","args":{"text":"\")" + std::string(200, '[') + R"("}})";
     },
     std::nullopt},
    {"a_million_members", million_members, kTooLarge},
    {"a_long_string", [](const std::string& o) { return of_size(o, 10 * 1024 * 1024); },
     kTooLarge},
    {"a_non_utf8_string",
     [](const std::string& o) { return o + "\"cmd\":\"echo\",\"args\":{\"text\":\"\xFF\xFE\"}}"; },
     kNoMessage},
};

class BridgeLimits : public ::testing::TestWithParam<LimitCase> {
 protected:
  BridgeLimits() {
    commands.add("echo", Access::any_page, [this](const CommandCall& call) -> CommandResult {
      ++runs;
      return call.args;
    });
    commands.add("get_config", Access::any_page, [this](const CommandCall&) -> CommandResult {
      ++runs;
      return nlohmann::ordered_json::object();
    });
  }

  MessageRoute route() {
    return [this](const nlohmann::json& message, Reply reply) {
      route_message(commands, window, message, reply);
    };
  }

  // Checks one answer against the case: the command ran and echoed, or the error came.
  void expect_answer(const LimitCase& c, const CommandResult& answer) {
    if (c.error) {
      ASSERT_FALSE(answer.has_value()) << answer->dump().substr(0, 200);
      EXPECT_EQ(answer.error(), *c.error);
      EXPECT_EQ(runs, 0) << "a refused message runs no command";
    } else {
      ASSERT_TRUE(answer.has_value()) << answer.error();
      EXPECT_EQ(runs, 1);
    }
  }

  CommandTable commands;
  FakeWindow window{"main"};
  int runs = 0;
};

TEST_P(BridgeLimits, ScriptMessageTextIsAnsweredOnce) {
  const LimitCase& c = GetParam();
  const std::string text = c.message("{");
  int answers = 0;
  CommandResult answer = std::unexpected(std::string("no answer"));
  take_message_text(text, route(), [&](CommandResult result) {
    ++answers;
    answer = std::move(result);
  });
  ASSERT_EQ(answers, 1);
  expect_answer(c, answer);
}

TEST_P(BridgeLimits, NumberedWebMessageIsAnsweredOnceWithItsId) {
  const LimitCase& c = GetParam();
  const std::string text = c.message(R"({"id":7,)");
  std::vector<std::string> sent;
  ASSERT_TRUE(win32::take_call(text, route(), [&](std::string answer) { sent.push_back(answer); }));
  ASSERT_EQ(sent.size(), 1u);
  const auto answer = nlohmann::json::parse(sent[0]);
  EXPECT_EQ(answer["id"], 7);
  const CommandResult result =
      answer.contains("error") ? CommandResult(std::unexpected(answer["error"].get<std::string>()))
                               : CommandResult(nlohmann::ordered_json(answer["ok"]));
  expect_answer(c, result);
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeLimits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without its id first, a web message that is not read cannot be answered: it is dropped, and
// nothing runs. A page's transport always writes the id first.
TEST(BridgeLimitsWebMessage, TextNotReadWithoutALeadingIdIsDropped) {
  CommandTable commands;
  FakeWindow window{"main"};
  const MessageRoute route = [&](const nlohmann::json& message, Reply reply) {
    route_message(commands, window, message, reply);
  };
  const std::string padding(kMaxMessageBytes, 'a');
  for (const std::string& text :
       {R"({"cmd":"echo","args":{"text":")" + padding + R"("},"id":7})",
        R"({"id":")" + std::string(100, 'x') + R"(","args":{"text":")" + padding + R"("}})",
        R"({"id":"a\"b","args":{"text":")" + padding + R"("}})"}) {
    int answers = 0;
    EXPECT_FALSE(win32::take_call(text, route, [&](std::string) { ++answers; }))
        << text.substr(0, 60);
    EXPECT_EQ(answers, 0);
  }
}

}  // namespace
}  // namespace lucidra::shell
