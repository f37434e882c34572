#include "shell/deep_link_service.h"

#include <gtest/gtest.h>

#include <vector>

namespace lucidra::shell {
namespace {

// Two links give nothing rather than the first, and lucidra:x passes without slashes.
TEST(StartUpAddress, ExactlyOneAbsoluteUrlOfAKnownScheme) {
  const std::vector<std::string> schemes = {"lucidra"};
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> noted;
  };
  for (const Case& c : {Case{{"/usr/bin/lucidra-desktop"}, std::nullopt},
                        Case{{"prog", "lucidra://auth/callback?token=t"}, "lucidra://auth/callback?token=t"},
                        Case{{"prog", "LUCIDRA://x"}, "LUCIDRA://x"},
                        Case{{"prog", "lucidra:x"}, "lucidra:x"},
                        Case{{"prog", "lucidra://a", "lucidra://b"}, std::nullopt},
                        Case{{"prog", "https://lucidra.example"}, std::nullopt},
                        Case{{"prog", "/tmp/lucidra://x"}, std::nullopt},
                        Case{{"prog", "1lucidra://x"}, std::nullopt},
                        Case{{"prog", ":x"}, std::nullopt}}) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(start_up_address(c.args, schemes), c.noted);
  }
}

// The search includes the program name itself, later links are ignored, and %41 is returned
// undecoded.
TEST(RelayedLink, TheFirstArgumentWithTheSchemeAsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> relayed;
  };
  for (const Case& c : {Case{{"prog"}, std::nullopt},
                        Case{{"prog", "--minimized"}, std::nullopt},
                        Case{{"prog", "LUCIDRA://auth?token=t"}, std::nullopt},
                        Case{{"prog", " lucidra://x"}, std::nullopt},
                        Case{{"prog", "x", "lucidra://a?token=%41", "lucidra://b"}, "lucidra://a?token=%41"},
                        Case{{"lucidra://program-path"}, "lucidra://program-path"}}) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(relayed_link(c.args), c.relayed);
  }
}

}  // namespace
}  // namespace lucidra::shell
