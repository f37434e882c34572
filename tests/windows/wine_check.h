// The wine test programs' one assertion: prints "ok" or "FAIL" with what was checked, counts the
// failures, and gives the program's exit status at the end.
#pragma once

#include <cstdio>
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
