// The batches of calls that WebKitGTK's relay posts, and the answers that go back together.
#include "shell/call_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lucidra::shell {
namespace {

// Copies the id and text of each call into pairs that own their text, so a whole batch compares
// with the expected list in one step.
std::vector<std::pair<std::int64_t, std::string>> calls_of(std::string_view batch) {
  std::vector<std::pair<std::int64_t, std::string>> calls;
  for (const BatchedCall& call : split_call_batch(batch)) calls.emplace_back(call.id, std::string(call.text));
  return calls;
}

using Calls = std::vector<std::pair<std::int64_t, std::string>>;

// A line is an id in plain digits, a tab and the call's text, and lines keep their order. A bad
// line is dropped alone: "6{}\n7\t{}" still yields call 7. The largest id is 9007199254740991,
// 2^53 - 1, up to which script numbers are exact; one more is left out.
TEST(CallBatch, SplitsIntoNumberedCallsAndLeavesOutLinesThatAreNone) {
  const struct {
    const char* name;
    std::string batch;
    Calls calls;
  } cases[] = {
      {"one call", "1\t{\"cmd\":\"a\"}", {{1, "{\"cmd\":\"a\"}"}}},
      {"in order", "3\t{}\n1\t[]\n2\t\"x\"", {{3, "{}"}, {1, "[]"}, {2, "\"x\""}}},
      {"empty text is still a call", "4\t", {{4, ""}}},
      {"only the first tab parts", "5\ta\tb", {{5, "a\tb"}}},
      {"the largest exact id", "9007199254740991\t{}", {{9007199254740991, "{}"}}},
      {"nothing", "", {}},
      {"no tab", "6{}\n7\t{}", {{7, "{}"}}},
      {"no id", "\t{}", {}},
      {"a sign, a space or letters", "-1\t{}\n 2\t{}\n3a\t{}\nx\t{}", {}},
      {"an id past exact script numbers", "9007199254740992\t{}\n99999999999999999999\t{}", {}},
      {"blank lines between", "1\t{}\n\n2\t{}\n", {{1, "{}"}, {2, "{}"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(calls_of(c.batch), c.calls) << c.name;
}

// An answer becomes [id, ran, value or error text]. Keys stay in insertion order, b before a, and
// a null result still counts as success.
TEST(CallBatch, WritesEachAnswerWithItsIdAndOutcome) {
  std::vector<CallAnswer> answers;
  answers.push_back({1, nlohmann::ordered_json{{"b", 1}, {"a", "x"}}});
  answers.push_back({2, std::unexpected(std::string("Command \"x\" not found"))});
  answers.push_back({3, nullptr});
  // A text that is not UTF-8 is mended rather than breaking the whole group's JSON.
  answers.push_back({4, std::unexpected(std::string("bad \xff byte"))});
  // The lone byte FF comes out as EF BF BD, the UTF-8 form of the replacement character.
  EXPECT_EQ(answers_json(answers),
            R"([[1,true,{"b":1,"a":"x"}],[2,false,"Command \"x\" not found"],[3,true,null],)"
            "[4,false,\"bad \xEF\xBF\xBD byte\"]]");
  EXPECT_EQ(answers_json({}), "[]");
}

}  // namespace
}  // namespace lucidra::shell
