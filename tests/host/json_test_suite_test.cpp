// The settings reader against the public JSON parsing suite (test_parsing), read from the shared
// test data beside the source tree; skipped where that folder is not present.
//
// n_ files (not JSON) must be refused; y_ files (JSON) must be taken wherever the reader's rules
// allow a value: as they are, each is a record or a refusal of its shape only, and each one as
// an ignored member beside the two fields is accepted. i_ files (left to the reader) are either
// read or refused with a position, except text that is not UTF-8: its refusal is the fixed text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/app_config.h"
#include "temp_home.h"

namespace lucidra::settings {
namespace {

const std::filesystem::path kSuite = LUCIDRA_JSON_TEST_SUITE;
constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

std::string content_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool is_shape_error(std::string_view error) {
  for (std::string_view kind : {"invalid type: ", "missing field `", "invalid length "})
    if (error.starts_with(kind)) return true;
  return false;
}

bool has_position(std::string_view error) {
  return error.find(" at line ") != std::string_view::npos &&
         error.find(", column ") != std::string_view::npos;
}

class JsonTestSuite : public testing::TempHomeTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kSuite))
      GTEST_SKIP() << "no JSON test suite at " << kSuite;
    TempHomeTest::SetUp();
  }

  // The files whose names start with `prefix`, in name order.
  std::vector<std::filesystem::path> files(std::string_view prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(kSuite))
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }

  // Reads the text as the settings file, through the whole reading path.
  std::expected<AppConfig, std::string> read_as_settings_file(const std::string& text) {
    std::ofstream(config_path(), std::ios::binary | std::ios::trunc) << text;
    return read_config();
  }
};

TEST_F(JsonTestSuite, EveryInvalidTextIsRefused) {
  const auto invalid = files("n_");
  ASSERT_FALSE(invalid.empty());
  for (const auto& file : invalid) {
    SCOPED_TRACE(file.filename().string());
    auto config = read_as_settings_file(content_of(file));
    ASSERT_FALSE(config.has_value());
    EXPECT_TRUE(config.error() == kNotUtf8 || has_position(config.error())) << config.error();
  }
}

TEST_F(JsonTestSuite, EveryValidTextIsReadWhereTheRulesAllowIt) {
  const auto valid = files("y_");
  ASSERT_FALSE(valid.empty());
  for (const auto& file : valid) {
    SCOPED_TRACE(file.filename().string());
    const std::string text = content_of(file);
    auto as_is = read_as_settings_file(text);
    if (!as_is) {
      EXPECT_TRUE(is_shape_error(as_is.error()) && has_position(as_is.error())) << as_is.error();
    }

    auto as_member = read_as_settings_file(R"({"shortcut": "a", "extra": )" + text +
                                           R"(, "default_persona": "b"})");
    ASSERT_TRUE(as_member.has_value()) << as_member.error();
    EXPECT_EQ(*as_member, (AppConfig{"a", "b"}));
  }
}

TEST_F(JsonTestSuite, TextsLeftToTheReaderAreReadOrRefusedWithAPosition) {
  const auto open = files("i_");
  ASSERT_FALSE(open.empty());
  for (const auto& file : open) {
    SCOPED_TRACE(file.filename().string());
    auto config = read_as_settings_file(content_of(file));
    if (!config) {
      EXPECT_TRUE(config.error() == kNotUtf8 || has_position(config.error())) << config.error();
    }
  }
}

}  // namespace
}  // namespace lucidra::settings
