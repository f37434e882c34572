// The Windows layer on a real Win32 API (wine in CI): the roaming app-data folder with the
// settings file round trip in it, the removal of stale temporaries, and the Credential Manager
// token store.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "settings/app_config.h"
#include "platform/app_data_dir.h"
#include "platform/file_io.h"
#include "platform/token_store.h"

namespace {

int failures = 0;

void check(bool ok, const char* what, const std::string& detail = {}) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ",
              detail.c_str());
  if (!ok) ++failures;
}

void app_data_folder() {
  auto folder = lucidra::platform::roaming_app_data_dir();
  check(folder.has_value(), "the roaming app-data folder is known");
  if (!folder) return;
  check(std::filesystem::is_directory(*folder), "it exists", folder->string());
  const char* appdata = std::getenv("APPDATA");
  std::error_code ec;
  check(appdata && std::filesystem::equivalent(*folder, appdata, ec),
        "it is the folder APPDATA names", appdata ? appdata : "APPDATA unset");
  check(lucidra::settings::config_path() == *folder / "lucidra-desktop" / "config.json",
        "the settings file lives in lucidra-desktop", lucidra::settings::config_path().string());
  check(std::filesystem::is_directory(*folder / "lucidra-desktop"),
        "the settings folder is created");
}

void settings_round_trip() {
  auto path = lucidra::settings::config_path();
  std::filesystem::remove(path);
  auto defaults = lucidra::settings::read_config();
  check(defaults && *defaults == lucidra::settings::AppConfig{}, "a missing file reads as the defaults",
        defaults ? "" : defaults.error());
  check(!std::filesystem::exists(path), "reading does not create the file");

  const lucidra::settings::AppConfig first{"Alt+F5", "say \"hi\"\nnaïve"};
  auto written = lucidra::settings::write_config(first);
  check(written.has_value(), "the settings file is written", written ? "" : written.error());
  auto content = lucidra::platform::read_file(path);
  check(content && *content == lucidra::settings::format_app_config(first), "its bytes are the written form");
  auto back = lucidra::settings::read_config();
  check(back && *back == first, "it reads back unchanged", back ? "" : back.error());

  // The second write replaces an existing file, which the rename must allow.
  auto replaced = lucidra::settings::write_config(lucidra::settings::AppConfig{});
  check(replaced.has_value(), "an existing file is replaced", replaced ? "" : replaced.error());
  back = lucidra::settings::read_config();
  check(back && *back == lucidra::settings::AppConfig{}, "the replacement reads back");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    ++entries;
  check(entries == 1, "no temporary file is left behind", std::to_string(entries) + " entries");

  // A file held open without delete sharing cannot be replaced: the write fails and leaves it
  // as it was.
  const auto before = lucidra::platform::read_file(path);
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  auto refused = lucidra::settings::write_config(first);
  CloseHandle(held);
  check(!refused.has_value(), "a failed write gives the OS error text",
        refused ? "write succeeded" : refused.error());
  check(before && lucidra::platform::read_file(path) == *before, "and keeps the previous content");
  entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
    ++entries;
  check(entries == 1, "and removes its temporary file", std::to_string(entries) + " entries");

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  auto unreadable = lucidra::settings::read_config();
  check(!unreadable && unreadable.error().find(" (os error ") != std::string::npos,
        "an unreadable file gives the OS error text",
        unreadable ? "read succeeded" : unreadable.error());
  std::filesystem::remove(path);
}

// Temporaries of writes killed part way are removed by the next write; one that a live write
// holds open, and files that only look alike, stay.
void stale_temporaries() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lucidra-stale";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "config.json";
  auto touch = [&](const char* name) {
    HANDLE file = CreateFileW((folder / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
  };
  for (const char* name : {".config.json.4242.tmp", ".config.json.7.tmp", ".config.json.x1.tmp",
                           ".other.json.4242.tmp", "config.json.4242.tmp"})
    touch(name);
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
  check(left == ".config.json.31337.tmp .config.json.x1.tmp .other.json.4242.tmp config.json "
                "config.json.4242.tmp ",
        "only the stale temporaries of this file are removed", left);
  CloseHandle(live);
  written = lucidra::platform::replace_file(path, "{}");
  left = names();
  check(left.find(".31337.") == std::string::npos, "the next write removes the one left over", left);
  std::filesystem::remove_all(folder);
}

void token_round_trip() {
  auto store = lucidra::platform::make_token_store("com.brennoc.lucidra-desktop.test");
  auto removed = store->remove();
  check(removed.has_value(), "removing when nothing is stored succeeds",
        removed ? "" : removed.error());
  auto none = store->get();
  check(none && !none->has_value(), "nothing is stored at first", none ? "" : none.error());

  auto set = store->set("tok-first");
  check(set.has_value(), "a token is stored", set ? "" : set.error());
  auto got = store->get();
  check(got && got->value_or("") == "tok-first", "it reads back",
        got ? got->value_or("<none>") : got.error());

  const std::string long_token(2000, 'k');
  set = store->set(long_token);
  check(set.has_value(), "a second token replaces the first", set ? "" : set.error());
  got = lucidra::platform::make_token_store("com.brennoc.lucidra-desktop.test")->get();
  check(got && got->value_or("") == long_token, "a new store reads the replacement");

  auto too_long = store->set(std::string(4000, 'k'));
  check(!too_long.has_value(), "a token beyond the store's limit is refused");

  removed = store->remove();
  check(removed.has_value(), "the token is removed", removed ? "" : removed.error());
  none = store->get();
  check(none && !none->has_value(), "nothing is stored afterwards", none ? "" : none.error());
}

}  // namespace

int main() {
  app_data_folder();
  settings_round_trip();
  stale_temporaries();
  token_round_trip();
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
