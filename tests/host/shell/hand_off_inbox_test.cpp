/*
 * Checks that an inbox keeps what it receives until open gives it a handler, then passes
 * everything on in order of arrival.
 */
#include "shell/hand_off_inbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lucidra::shell {
namespace {

TEST(HandOffInbox, HoldsWhatArrivesBeforeItOpensThenPassesEachOnInOrder) {
  HandOffInbox inbox;
  std::vector<std::string> delivered;
  inbox.receive("/|prog|lucidra://first");
  // The length of 17 counts the 16 visible characters and the closing zero byte, which a plain
  // literal would lose.
  inbox.receive(std::string("/|prog|--in-tray\0", 17));
  EXPECT_TRUE(delivered.empty());

  inbox.open([&](std::string_view data) { delivered.emplace_back(data); });
  EXPECT_EQ(delivered, (std::vector<std::string>{"/|prog|lucidra://first",
                                                 std::string("/|prog|--in-tray\0", 17)}));
  inbox.receive("/|prog");
  EXPECT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered.back(), "/|prog");
}

TEST(HandOffInbox, OneArrivingWhileAnotherIsHandledComesAfterTheRest) {
  HandOffInbox inbox;
  std::vector<std::string> delivered;
  inbox.receive("a");
  inbox.receive("b");
  inbox.open([&](std::string_view data) {
    delivered.emplace_back(data);
    // Arrives while "b" still waits, so it must queue behind it instead of being handled at once
    // inside this call.
    if (data == "a") inbox.receive("c");
  });
  EXPECT_EQ(delivered, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace lucidra::shell
