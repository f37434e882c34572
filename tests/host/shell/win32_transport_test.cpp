// The pure parts of the Win32 backend: the id transport of the bridge and the UI origin.
#include <gtest/gtest.h>

#include "shell/bridge_message.h"
#include "shell/win32/id_transport.h"
#include "shell/win32/ui_origin.h"

namespace lucidra::shell::win32 {
namespace {

TEST(IdTransport, DecodesACallAndKeepsItsIdApart) {
  auto call = decode_call(R"({"id":7,"cmd":"clipboard.write_text","args":{"text":"a"}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->id, 7);
  // The id is taken out of the message, so what remains holds only the command and its arguments.
  // Ids may be numbers or strings, and each keeps its JSON type for the reply.
  EXPECT_EQ(call->message, nlohmann::json::parse(R"({"cmd":"clipboard.write_text","args":{"text":"a"}})"));

  auto named = decode_call(R"({"id":"drag","cmd":"window.start_dragging","args":{}})");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->id, "drag");
  // The form of the rest is the router's business: it answers a bad call with its error.
  auto bare = decode_call(R"({"id":1})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->message, nlohmann::json::object());
}

TEST(IdTransport, NamesAnArgumentHoldingACutCharacter) {
  auto call = decode_call(R"({"id":9,"cmd":"save_config","args":{"config":"a\ud83d"}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->id, 9);
  ASSERT_TRUE(call->message);
  EXPECT_EQ((*call->message)["cmd"], "save_config");
  EXPECT_TRUE((*call->message)[kUnreadableArgs].contains("config"));
  // A cut character in the id itself leaves nothing to answer to.
  EXPECT_FALSE(decode_call(R"({"id":"\ud83d","cmd":"x","args":{}})"));
}

// A reply needs an id to go back to, so text that is not a JSON object, an object without an id,
// and an id that is null, a bool, an array or an object are all refused. The command plays no part
// in this: a lone id was accepted above.
TEST(IdTransport, RefusesWhatCannotBeAnswered) {
  for (const char* text : {"", "not json", "[1,2]", "\"text\"", "{}", R"({"cmd":"x"})",
                           R"({"id":null,"cmd":"x"})", R"({"id":[1],"cmd":"x"})",
                           R"({"id":{"a":1},"cmd":"x"})", R"({"id":true,"cmd":"x"})"})
    EXPECT_FALSE(decode_call(text)) << text;
}

// A null result is still a success and is written as "ok":null, which keeps it apart from an
// error. Object keys stay in the order the command gave them, b before a. The byte FF cannot occur
// in UTF-8 and comes out as the replacement character, EF BF BD.
TEST(IdTransport, EncodesResultsAndErrorsWithTheCallsId) {
  const struct {
    nlohmann::json id;
    CommandResult result;
    const char* expected;
  } cases[] = {
      {3, nlohmann::ordered_json("1.0.0"), R"({"id":3,"ok":"1.0.0"})"},
      {4, nlohmann::ordered_json(nullptr), R"({"id":4,"ok":null})"},
      {"drag", nlohmann::ordered_json{{"b", 1}, {"a", 2}}, R"({"id":"drag","ok":{"b":1,"a":2}})"},
      {5, std::unexpected(std::string("Command x not allowed by ACL")),
       R"({"id":5,"error":"Command x not allowed by ACL"})"},
      // Invalid UTF-8 from a command cannot break the page's JSON.
      {6, std::unexpected(std::string("bad \xFF byte")), "{\"id\":6,\"error\":\"bad \xEF\xBF\xBD byte\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_reply(c.id, c.result), c.expected);
}

// A plain prefix test would accept "localhostx" and "localhost.evil.example", so the origin must
// be followed by the end of the text or a slash. The comparison is also literal: ":80" is refused
// although 80 is the default port of http.
TEST(UiOrigin, MatchesTheOriginAndItsPathsOnly) {
  for (const char* uri : {"http://lucidra.localhost", "http://lucidra.localhost/",
                          "http://lucidra.localhost/settings.html?x=1"})
    EXPECT_TRUE(is_ui_origin(uri)) << uri;
  for (const char* uri : {"", "http://lucidra.localhost.evil.example/", "http://lucidra.localhost:80/",
                          "https://lucidra.localhost/", "http://lucidra.localhostx", "about:blank",
                          "http://evil.example/?http://lucidra.localhost/"})
    EXPECT_FALSE(is_ui_origin(uri)) << uri;
  // An origin without a path maps to "/", and a query stays part of the path.
  EXPECT_EQ(ui_path("http://lucidra.localhost"), "/");
  EXPECT_EQ(ui_path("http://lucidra.localhost/assets/a.js?v=1"), "/assets/a.js?v=1");
}

}  // namespace
}  // namespace lucidra::shell::win32
