// A fresh temporary folder used as HOME and XDG_CONFIG_HOME for one test, removed afterwards,
// with the previous environment restored.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace lucidra::testing {

class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    // An unset variable leaves value_ empty, which the destructor tells apart from one set to an
    // empty string.
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedEnv() {
    if (value_)
      ::setenv(name_, value_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  // The pointer is kept, not the text, so the name must outlive this object, as a literal does.
  const char* name_;
  std::optional<std::string> value_;
};

class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "lucidra-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

  std::filesystem::path home_;

 private:
  // Member initialisers run before SetUp changes the environment, and the destructors restore it
  // after TearDown.
  SavedEnv home_env_{"HOME"};
  SavedEnv config_env_{"XDG_CONFIG_HOME"};
};

}  // namespace lucidra::testing
