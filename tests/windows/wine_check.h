// The wine test programs' one assertion: prints "ok" or "FAIL" with what was checked, counts the
// failures, and gives the program's exit status at the end. Also the path form of arguments.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

inline int failures = 0;

inline void check(bool ok, const char* what, const std::string& detail = {}) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ",
              detail.c_str());
  if (!ok) ++failures;
}

inline int finish() {
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}

// A Linux path from CTest names the same file through wine's Z: drive.
inline std::filesystem::path windows_path(const char* arg) {
  std::string text = arg;
  if (text.starts_with('/')) text = "Z:" + text;
  for (char& c : text)
    if (c == '/') c = '\\';
  return std::filesystem::path(text);
}
