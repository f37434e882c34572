// The Windows layer on a real Win32 API (wine in CI): the roaming app-data folder with the
// settings file round trip in it, the removal of stale temporaries, the Credential Manager
// token store and the autostart value.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "settings/app_config.h"
#include "platform/app_data_dir.h"
#include "platform/autostart.h"
#include "platform/file_io.h"
#include "platform/token_store.h"
#include "platform/windows/os_text.h"
#include "wine_check.h"

namespace {

// Stops early when the folder is unknown, since the later checks dereference it; a missing APPDATA
// only fails its own check.
void app_data_folder() {
  auto folder = lucidra::platform::roaming_app_data_dir();
  check(folder.has_value(), "the roaming app-data folder is known");
  if (!folder) return;
  check(std::filesystem::is_directory(*folder), "it exists", folder->string());
  const char* appdata = std::getenv("APPDATA");
  std::error_code ec;
  // equivalent() asks the file system whether both paths name the same folder, so a different
  // spelling passes; with ec, an error gives false instead of an exception.
  check(appdata && std::filesystem::equivalent(*folder, appdata, ec),
        "it is the folder APPDATA names", appdata ? appdata : "APPDATA unset");
  check(lucidra::settings::config_path() == *folder / "lucidra-desktop" / "config.json",
        "the settings file lives in lucidra-desktop", lucidra::settings::config_path().string());
  // Checked after config_path() has been called but before this run writes any settings, so the
  // folder must not depend on write_config().
  check(std::filesystem::is_directory(*folder / "lucidra-desktop"),
        "the settings folder is created");
}

// Works on the real settings path, and each step starts from what the one before left: no file, a
// first write, a replacement, a refused replacement, then a folder under the file's name.
void settings_round_trip() {
  auto path = lucidra::settings::config_path();
  // remove() only returns false when nothing is there, so first and repeated runs start alike.
  std::filesystem::remove(path);
  auto defaults = lucidra::settings::read_config();
  check(defaults && *defaults == lucidra::settings::AppConfig{}, "a missing file reads as the defaults",
        defaults ? "" : defaults.error());
  check(!std::filesystem::exists(path), "reading does not create the file");

  // Quotes, a line break and a non-ASCII letter: text that a writer without proper escaping or
  // encoding would damage.
  const lucidra::settings::AppConfig first{"Alt+F5", "say \"hi\"\nnaïve"};
  auto written = lucidra::settings::write_config(first);
  check(written.has_value(), "the settings file is written", written ? "" : written.error());
  // Comparing the raw bytes as well as reading back shows which side is wrong when the round trip
  // fails.
  auto content = lucidra::platform::read_file(path);
  check(content && *content == lucidra::settings::format_app_config(first), "its bytes are the written form");
  auto back = lucidra::settings::read_config();
  check(back && *back == first, "it reads back unchanged", back ? "" : back.error());

  // The second write replaces an existing file, which the rename must allow.
  auto replaced = lucidra::settings::write_config(lucidra::settings::AppConfig{});
  check(replaced.has_value(), "an existing file is replaced", replaced ? "" : replaced.error());
  back = lucidra::settings::read_config();
  check(back && *back == lucidra::settings::AppConfig{}, "the replacement reads back");
  // The settings folder may hold nothing but config.json here: one leftover temporary, or any
  // unrelated file, makes the count 2.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    ++entries;
  check(entries == 1, "no temporary file is left behind", std::to_string(entries) + " entries");

  // A file held open without delete sharing cannot be replaced: the write fails and leaves it
  // as it was.
  const auto before = lucidra::platform::read_file(path);
  // Share mode 0 refuses every other open, for reading too, so the content is read before this and
  // compared again only after CloseHandle.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  auto refused = lucidra::settings::write_config(first);
  CloseHandle(held);
  check(!refused.has_value(), "a failed write gives the OS error text",
        refused ? "write succeeded" : refused.error());
  // An expected equals a plain value only if it holds one, so a failed read fails this check too.
  // The refused write carried other settings than the file, so a partial replacement would show.
  check(before && lucidra::platform::read_file(path) == *before, "and keeps the previous content");
  entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    ++entries;
  check(entries == 1, "and removes its temporary file", std::to_string(entries) + " entries");

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  auto folder = lucidra::settings::read_config();
  check(!folder && folder.error() == path.string() + " is a folder, not a regular file",
        "a folder in its place is refused by name", folder ? "read succeeded" : folder.error());
  // remove() also deletes an empty folder, which leaves the path free for the next run.
  std::filesystem::remove(path);
}

// The store answers before the call returns, so its answer can be read straight away.
template <class Answer, class Start>
Answer answer_of(Start start) {
  // The callback fills this local by reference, so it may run only while start() does. The
  // optional stays empty if it never ran, which becomes an error below; Answer must therefore be
  // an expected whose error can be made from a string.
  std::optional<Answer> answer;
  start([&](Answer a) { answer = std::move(a); });
  if (!answer) return std::unexpected(std::string("no answer during the call"));
  return std::move(*answer);
}

// The answer has two layers: the outer one fails when the store reports an error, the inner one is
// empty when the store works but holds no token.
lucidra::platform::TokenAnswer get(lucidra::platform::TokenStore& store) {
  return answer_of<lucidra::platform::TokenAnswer>([&](auto done) { store.get(done); });
}
lucidra::platform::TokenDone set(lucidra::platform::TokenStore& store, std::string_view token) {
  return answer_of<lucidra::platform::TokenDone>([&](auto done) { store.set(token, done); });
}
lucidra::platform::TokenDone remove(lucidra::platform::TokenStore& store) {
  return answer_of<lucidra::platform::TokenDone>([&](auto done) { store.remove(done); });
}

// A pipe is refused before any read could wait for a writer that never comes.
void pipe_is_not_read() {
  const wchar_t* name = LR"(\\.\pipe\lucidra-layer-test)";
  // Nothing is ever written to this end, so a client that opened the pipe and read from it would
  // block.
  HANDLE server = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  check(server != INVALID_HANDLE_VALUE, "a named pipe is created",
        server != INVALID_HANDLE_VALUE ? "" : std::to_string(GetLastError()));
  // The read must come before CloseHandle: the name vanishes with the pipe's last handle, and the
  // error would then be a different one.
  auto content = lucidra::platform::read_file(name);
  CloseHandle(server);
  check(!content && content.error() == R"(\\.\pipe\lucidra-layer-test is a named pipe, not a regular file)",
        "a named pipe is refused at once", content ? "read succeeded" : content.error());
}

// Temporaries of writes killed part way are removed by the next write; one that a live write
// holds open, and files that only look alike, stay.
void stale_temporaries() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lucidra-stale";
  // Clears what an interrupted run left, which would otherwise upset the exact listing below.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "config.json";
  // Closing the handle at once is what makes the file stale: nothing holds it when replace_file()
  // looks.
  auto touch = [&](const char* name) {
    HANDLE file = CreateFileW((folder / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
  };
  // Only the first two have the form dot, file name, digits, .tmp. The others differ in one point
  // each: a letter among the digits, another file's name, no leading dot.
  for (const char* name : {".config.json.4242.tmp", ".config.json.7.tmp", ".config.json.x1.tmp",
                           ".other.json.4242.tmp", "config.json.4242.tmp"})
    touch(name);
  // Same form as the stale ones, but open without sharing, so Windows refuses to delete it.
  HANDLE live = CreateFileW((folder / ".config.json.31337.tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  auto written = lucidra::platform::replace_file(path, "{}");
  check(written.has_value(), "a write beside stale temporaries succeeds", written ? "" : written.error());
  auto names = [&] {
    std::set<std::string> sorted;  // the directory lists in no fixed order
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      sorted.insert(entry.path().filename().string());
    std::string text;
    for (const auto& name : sorted) text += name + " ";
    return text;
  };
  std::string left = names();
  // Seven files less the two stale ones leave five. They sort by character: the dot comes before
  // c, 3 before x, and config.json before the longer name it begins. Each name is followed by a
  // space, the last one too.
  check(left == ".config.json.31337.tmp .config.json.x1.tmp .other.json.4242.tmp config.json "
                "config.json.4242.tmp ",
        "only the stale temporaries of this file are removed", left);
  // With its handle closed the file is as stale as the others were, so the same call now has to
  // remove it.
  CloseHandle(live);
  written = lucidra::platform::replace_file(path, "{}");
  left = names();
  check(left.find(".31337.") == std::string::npos, "the next write removes the one left over", left);
  std::filesystem::remove_all(folder);
}

void token_round_trip() {
  auto store = lucidra::platform::make_token_store("com.brennoc.lucidra-desktop.test");
  // Run first so that a token left by an interrupted run cannot fail the check that nothing is
  // stored.
  auto removed = remove(*store);
  check(removed.has_value(), "removing when nothing is stored succeeds",
        removed ? "" : removed.error());
  auto none = get(*store);
  check(none && !none->has_value(), "nothing is stored at first", none ? "" : none.error());

  auto stored = set(*store, "tok-first");
  check(stored.has_value(), "a token is stored", stored ? "" : stored.error());
  auto got = get(*store);
  check(got && got->value_or("") == "tok-first", "it reads back",
        got ? got->value_or("<none>") : got.error());

  const std::string long_token(2000, 'k');
  stored = set(*store, long_token);
  check(stored.has_value(), "a second token replaces the first", stored ? "" : stored.error());
  // A fresh store object shows that the token comes from the system and not from the first
  // object's memory. The temporary lives to the end of this statement, past the answer.
  got = get(*lucidra::platform::make_token_store("com.brennoc.lucidra-desktop.test"));
  check(got && got->value_or("") == long_token, "a new store reads the replacement");

  // Credential Manager takes at most 2560 bytes per secret: the 2000 characters above fit, 4000
  // cannot.
  auto too_long = set(*store, std::string(4000, 'k'));
  check(!too_long.has_value(), "a token beyond the store's limit is refused");

  removed = remove(*store);
  check(removed.has_value(), "the token is removed", removed ? "" : removed.error());
  none = get(*store);
  check(none && !none->has_value(), "nothing is stored afterwards", none ? "" : none.error());
}

// The Run value's data as the shell reads it at sign-in, or "<none>".
std::wstring run_value(const wchar_t* name) {
  wchar_t data[512];
  DWORD bytes = sizeof data;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", name,
                   RRF_RT_REG_SZ, nullptr, data, &bytes) != ERROR_SUCCESS)
    return L"<none>";
  return data;
}

void autostart_round_trip() {
  namespace p = lucidra::platform;
  // Both spellings must stay the same text: the platform calls take the narrow one, and the
  // registry is read directly with the wide one.
  const char* id = "com.brennoc.lucidra-desktop.test";
  const wchar_t* name = L"com.brennoc.lucidra-desktop.test";
  auto off = p::set_autostart(id, {}, false);
  check(off.has_value(), "turning autostart off when it is off succeeds", off ? "" : off.error());
  auto enabled = p::autostart_enabled(id);
  check(enabled && !*enabled, "it is off at first", enabled ? "" : enabled.error());

  struct Case { std::filesystem::path exe; std::wstring data; };
  for (const Case& c : {Case{LR"(C:\Program Files\Lucidra\lucidra-desktop.exe)",
                             LR"("C:\Program Files\Lucidra\lucidra-desktop.exe" --in-tray)"},
                        Case{LR"(\\?\C:\Users\ann\AppData\Local\Lucidra\lucidra-desktop.exe)",
                             LR"("C:\Users\ann\AppData\Local\Lucidra\lucidra-desktop.exe" --in-tray)"}}) {
    auto on = p::set_autostart(id, c.exe, true);
    check(on.has_value(), "autostart is turned on", on ? "" : on.error());
    // Read straight from the registry, so a mistake shared by set_autostart() and
    // autostart_enabled() cannot hide.
    check(run_value(name) == c.data, "the Run value starts the quoted executable in the tray",
          p::to_utf8(run_value(name)));
    enabled = p::autostart_enabled(id);
    check(enabled && *enabled, "it reads as on", enabled ? "" : enabled.error());
  }

  // Turning it off needs no executable path, and it leaves no Run value behind for the next
  // sign-in.
  off = p::set_autostart(id, {}, false);
  check(off.has_value(), "autostart is turned off", off ? "" : off.error());
  check(run_value(name) == L"<none>", "the Run value is gone");
  enabled = p::autostart_enabled(id);
  check(enabled && !*enabled, "it reads as off", enabled ? "" : enabled.error());
}

}  // namespace

// The tests that keep state on disk, in the token store or in the registry clear it themselves
// before they begin, so a run that stopped part way does not spoil the next.
int main() {
  app_data_folder();
  settings_round_trip();
  pipe_is_not_read();
  stale_temporaries();
  token_round_trip();
  autostart_round_trip();
  return finish();
}
