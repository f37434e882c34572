// The scheme's four values under HKEY_CURRENT_USER\Software\Classes\<scheme>, each written over
// whatever was there, so the registration follows the executable of the latest start.
#include "platform/url_scheme.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

// RFC 3986: a letter, then letters, digits, "+", "-" or ".". Anything else (a backslash above
// all) would name another registry key.
bool is_scheme(std::string_view scheme) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto later = [&](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  };
  return !scheme.empty() && letter(scheme.front()) &&
         std::all_of(scheme.begin() + 1, scheme.end(), later);
}

std::expected<void, std::string> set_text(const std::wstring& key, const wchar_t* name,
                                          const std::wstring& data) {
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, data.c_str(), bytes);
  if (status != ERROR_SUCCESS)
    return std::unexpected("write HKEY_CURRENT_USER\\" + to_utf8(key) + ": " +
                           os_error_text(static_cast<DWORD>(status)));
  return {};
}

}  // namespace

std::expected<void, std::string> register_url_scheme(std::string_view scheme,
                                                     std::string_view identifier,
                                                     const std::filesystem::path& executable) {
  if (!is_scheme(scheme))
    return std::unexpected("not a URL scheme: \"" + std::string(scheme) + "\"");
  const std::wstring exe = ordinary_path(executable.wstring());
  const std::wstring key = L"Software\\Classes\\" + to_wide(scheme);
  struct Value {
    std::wstring key;
    const wchar_t* name;  // null: the key's default value
    std::wstring data;
  };
  const Value values[] = {
      {key, nullptr, L"URL:" + to_wide(identifier) + L" protocol"},
      {key, L"URL Protocol", L""},
      {key + L"\\DefaultIcon", nullptr, exe + L",0"},
      {key + L"\\shell\\open\\command", nullptr, L"\"" + exe + L"\" \"%1\""},
  };
  for (const auto& value : values)
    if (auto written = set_text(value.key, value.name, value.data); !written) return written;
  return {};
}

}  // namespace lucidra::platform
