// Shared test fixtures: a temporary folder, files, Base64 and shell commands.
#pragma once

#include <sodium.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lucidra::updater::testing {

// Owns one folder for its lifetime. Copying is disabled because a second owner would delete the
// folder under the first.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lucidra-test-XXXXXX").string();
    // Throws because a constructor cannot use the ASSERT macros, which return from the function.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Gives the owner full rights on the top folder again, so one that a test made read-only can
    // still be emptied.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string, with no error.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string base64(const std::string& bytes) {
  // The length includes the terminating zero: 3 bytes need 4 characters plus 1.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

// The path itself must not contain a single quote, which would end the quoting early.
inline std::string shell_word(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

inline void run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  // The exit status means something only after a normal exit, so a failed start and death by
  // signal are ruled out first.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("command failed: " + command);
}

}  // namespace lucidra::updater::testing
