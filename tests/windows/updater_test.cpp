// The Windows updater against the development service's release host: check, download over
// WinHTTP, minisign verification with libsodium's DLL, the installer's publisher check, and the
// hand-over to a stand-in installer that records its command line. Each update runs in a child
// process of this program, since a successful install ends the process; the cases that must be
// refused start nothing and leave nothing in the child's temporary folder.
// signed_updater.sh runs this program signed by a throw-away publisher whose authority the
// prefix trusts, with an unsigned copy of it (a development build) and the stand-in installer
// signed in several ways in the folder "installers" beside it.
#include <windows.h>
#include <sodium.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "devservice_control.h"
#include "platform/windows/os_text.h"
#include "updater/updater.h"
#include "updater/windows_install.h"
#include "wine_check.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using lucidra::platform::to_utf8;
using lucidra::platform::to_wide;
using lucidra::updater::Updater;
using lucidra::updater::UpdaterSettings;

// The service publishes the file under this name, and in the zip case the same name is given to
// the packed entry, which is why that case expects the installer to run under it.
constexpr char kReleaseFile[] = "Lucidra_1.0.1_x64-setup.exe";
constexpr char kManifestPath[] = "/releases/latest/download/latest.json";

// A file that cannot be opened reads as an empty string. wait_for relies on this while the record
// does not exist yet, and so does run_child when a successful child has written no outcome.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
  // The unnamed stream closes at the end of this statement, so the bytes are written out before
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string base64(const std::string& bytes) {
  // The length macro counts the terminating NUL that sodium_bin2base64 writes: 3 bytes need 5
  // characters here, 4 of text and the NUL.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // Drops that NUL, which would otherwise travel inside the JSON strings built from the result.
  out.pop_back();
  return out;
}

std::string unbase64(const std::string& text) {
  // Decoding never grows the text (4 characters give at most 3 bytes), so its own size is room
  // enough; the string is then cut to the length libsodium reports.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                    text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(length);
  return out;
}

UpdaterSettings settings() {
  UpdaterSettings s;
  // The endpoint, the stall time and the size limit can be overridden through the environment,
  // which is how a case in the parent reaches the updater in its child. Without overrides they are
  // the service's manifest, 30 seconds and 512 MiB (536870912 bytes).
  s.endpoints = {env_or("LUCIDRA_TEST_ENDPOINT", devservice::manifest_url())};
  s.pubkey = LUCIDRA_DEV_PUBKEY;
  s.current_version = "1.0.0";
  s.target = "windows";
  s.arch = "x86_64";
  s.bundle_type = "nsis";
  s.user_agent = "lucidra-desktop-updater/1.0.0";
  s.stall_timeout = std::chrono::milliseconds(std::stoi(env_or("LUCIDRA_TEST_STALL_MS", "30000")));
  s.max_download = std::stoull(env_or("LUCIDRA_TEST_MAX_DOWNLOAD", std::to_string(512u << 20)));
  return s;
}

// In the child: the whole update as the program runs it. Returns only when it failed, with
// the reason in the file LUCIDRA_TEST_OUTCOME names.
int update_in_child() {
  Updater updater(settings());
  std::string outcome;
  auto update = updater.check();
  // A check has three results: an error, success without an update, and success with one. The
  // outer test must come first, since only a successful result may be dereferenced to look for the
  // update.
  if (!update)
    outcome = update.error();
  else if (!*update)
    outcome = "no update";
  else
    outcome = updater
                  .download_and_install((*update)->rid, [](const json&) {},
                                        lucidra::updater::start_windows_installer())
                  .error();
  // Reached only when no installer took over. After a successful install the process has already
  // ended, so the parent finds no outcome file and reads an empty outcome.
  write_file(fs::path(to_wide(devservice::env("LUCIDRA_TEST_OUTCOME"))), outcome);
  // 3 tells a reported failure apart from 0, a finished update, and from 1, which main returns for
  // an exception.
  return 3;
}

// A zip archive of deflated entries, as a release pipeline would pack the installer.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& files) {
  // Appends the low `bytes` bytes of the value, lowest first, as zip stores numbers: 0x04034b50 in
  // 4 bytes becomes 50 4b 03 04, the "PK" mark of a local header.
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  // `body` collects each local header with its data, while `directory` collects the central
  // directory entries; the directory can only follow once all the data is in place.
  std::string body, directory;
  for (const auto& [name, content] : files) {
    z_stream z{};
    // Negative window bits give raw deflate data without zlib's header and checksum, the form that
    // zip's method 8 requires.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so the single Z_FINISH call below can complete
    // without a loop; the string is then cut to what was really written.
    std::string packed(deflateBound(&z, content.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    // Zip keeps the checksum of the unpacked content, not of the deflated bytes.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    std::string common;  // version needed .. name length, shared by both headers
    // Version 2.0, no flags, method 8 (deflate), an empty time and date, then the checksum. The
    // packed size, unpacked size and name length follow, 24 bytes in all.
    le(common, 20, 2), le(common, 0, 2), le(common, 8, 2), le(common, 0, 4), le(common, crc, 4);
    le(common, static_cast<std::uint32_t>(packed.size()), 4);
    le(common, static_cast<std::uint32_t>(content.size()), 4), le(common, static_cast<std::uint32_t>(name.size()), 2);
    // Must be taken before this entry is appended, as the directory points at the start of the
    // local header. The first entry gets 0; after "readme.txt" the second gets 30 header bytes
    // plus 10 name bytes plus the packed size.
    const auto offset = static_cast<std::uint32_t>(body.size());
    // The zero between the shared fields and the name is the length of the extra field, which
    // completes the 30-byte local header.
    le(body, 0x04034b50, 4), body += common, le(body, 0, 2), body += name, body += packed;
    // The directory entry has one more version field before the shared ones. The zeros after them
    // are the extra and comment lengths, the disk number and the attributes; then come the offset
    // and the name.
    le(directory, 0x02014b50, 4), le(directory, 20, 2), directory += common;
    le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 2), le(directory, 0, 2);
    le(directory, 0, 4), le(directory, offset, 4), directory += name;
  }
  std::string end;
  // The end record gives the entry count twice, for this disk and for the whole archive. The
  // directory starts right behind the body, so the body's size is its offset.
  le(end, 0x06054b50, 4), le(end, 0, 2), le(end, 0, 2);
  le(end, static_cast<std::uint32_t>(files.size()), 2), le(end, static_cast<std::uint32_t>(files.size()), 2);
  le(end, static_cast<std::uint32_t>(directory.size()), 4), le(end, static_cast<std::uint32_t>(body.size()), 4);
  le(end, 0, 2);
  return body + directory + end;
}

// Publishes `file` as release 1.0.1, its manifest pointing at the release host by name.
json publish(const std::string& file, json extra = json::object()) {
  extra["version"] = "1.0.1";
  extra["file"] = base64(file);
  extra["fileName"] = kReleaseFile;
  // A case may name other platforms; otherwise the release is offered for the target, architecture
  // and bundle type that settings() asks for.
  if (!extra.contains("platforms")) extra["platforms"] = {"windows-x86_64-nsis"};
  json published = json::parse(devservice::control(L"POST", "/__control/release", extra.dump()));
  // A case that brings its own manifest is published as it stands. Its returned address is then
  // not rewritten by name, so refused_cases takes the address from a plain publish beforehand.
  if (extra.contains("manifestText")) return published;
  // The manifest is known only from the service's first answer, so the release is posted a second
  // time with the rewritten text. The returned JSON is the first answer, with its url changed to
  // match.
  extra["manifestText"] = devservice::by_name(published["manifest"]);
  devservice::control(L"POST", "/__control/release", extra.dump());
  published["url"] = devservice::by_name(published["url"]);
  return published;
}

// A manifest for the published installer with another signature file in it.
std::string manifest_with(const std::string& url, const std::string& signature_file) {
  // The signature field carries the whole minisign file in base64, not just its signature line, so
  // a case can alter any line of that file.
  return json{{"version", "1.0.1"},
              {"platforms",
               {{"windows-x86_64-nsis", {{"url", url}, {"signature", base64(signature_file)}}}}}}
      .dump();
}

// Changes the signature file's line `line` (0-based) with `change`.
template <typename Change>
std::string change_line(const std::string& file, int line, Change change) {
  std::size_t start = 0;
  for (int i = 0; i < line; ++i) start = file.find('\n', start) + 1;
  const std::size_t end = file.find('\n', start);
  return file.substr(0, start) + change(file.substr(start, end - start)) + file.substr(end);
}

// What one child left behind, gathered by run_child after the child has ended, so the checks need
// no access to the process itself.
struct Run {
  DWORD status = 0;
  std::string outcome;     // the child's error, when it returned
  std::string log;         // what the child wrote on its standard error stream
  std::string installer;   // the command line the stand-in installer recorded
  std::vector<std::string> left;  // what stayed in the child's temporary folder
};

// The first line the recorder wrote, once whole; empty when none came in time.
std::string wait_for(const fs::path& file, int tenths) {
  std::string text = read_file(file);
  // Looks every 100 ms until a line break shows that the line is complete: 200 tenths allow a
  // started installer 20 seconds, and 10 give a refused update one second to show a start it
  // should not have made.
  for (int i = 0; i < tenths && text.find('\n') == std::string::npos; ++i) {
    Sleep(100);
    text = read_file(file);
  }
  return text.substr(0, text.find('\n'));
}

// Runs the update in a child with its own temporary folder and the given environment.
// The child is this program unless `program` names another.
Run run_child(const fs::path& folder, const std::vector<std::pair<std::wstring, std::wstring>>& env,
              fs::path program = {}) {
  // Clears what an earlier run left, since an old record or outcome file would be read as this
  // run's result.
  fs::remove_all(folder);
  // The space in the name puts the installer's path through the quoting of the command line.
  const fs::path temp = folder / "temp files";
  fs::create_directories(temp);
  const fs::path record = folder / "installer-command.txt";
  const fs::path outcome = folder / "outcome.txt";
  const fs::path log = folder / "log.txt";
  std::vector<std::pair<std::wstring, std::wstring>> all = {
      {L"LUCIDRA_TEST_CHILD", L"1"},
      {L"TMP", temp.wstring()},
      {L"TEMP", temp.wstring()},
      {L"LUCIDRA_TEST_RECORD", record.wstring()},
      {L"LUCIDRA_TEST_OUTCOME", outcome.wstring()}};
  all.insert(all.end(), env.begin(), env.end());
  std::vector<std::pair<std::wstring, std::wstring>> saved;
  // The child inherits this process's environment, so the variables are set here, the old values
  // kept, and all put back once the child has ended.
  for (const auto& [name, value] : all) {
    wchar_t old[32768];
    const DWORD n = GetEnvironmentVariableW(name.c_str(), old, 32768);
    // A length of 0 means the variable was not set or was empty; both are kept as an empty string,
    // and restoring removes the variable.
    saved.emplace_back(name, n ? std::wstring(old, n) : std::wstring());
    SetEnvironmentVariableW(name.c_str(), value.c_str());
  }
  if (program.empty()) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    program = self;
  }
  // These arguments belong to the updating program itself. The updater has to hand them on to the
  // installer, so they include one with a space that must arrive as a single argument.
  std::wstring line = L"\"" + program.wstring() + L"\" lucidra://auth/callback?token=t \"two words\"";
  // The log handle must be inheritable, and CreateProcessW must be told to pass handles on, or the
  // child could not write its standard error into the file.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE log_file = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = log_file;
  PROCESS_INFORMATION process{};
  Run run;
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &process)) {
    WaitForSingleObject(process.hProcess, 120'000);
    // A child still running after the two minutes reports STILL_ACTIVE (259), which is neither the
    // 0 nor the 3 that the cases expect, so its check fails.
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(log_file);
  for (const auto& [name, value] : saved)
    SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
  run.outcome = read_file(outcome);
  run.log = read_file(log);
  // A started installer records its line at once; a refused update must never get there.
  run.installer = wait_for(record, run.status == 0 ? 200 : 10);
  // The listing is recursive and includes folders, so even an empty folder the updater made counts
  // as something left.
  for (const auto& entry : fs::recursive_directory_iterator(temp))
    run.left.push_back(to_utf8(entry.path().wstring()));
  return run;
}

std::vector<std::wstring> arguments_of(const std::string& line) {
  int count = 0;
  // Splits the line by Windows' own quoting rules. An empty line yields the path of this program
  // rather than nothing, so callers compare the values and do not rely on the count alone.
  LPWSTR* argv = CommandLineToArgvW(to_wide(line).c_str(), &count);
  std::vector<std::wstring> out(argv, argv + (argv ? count : 0));
  LocalFree(argv);
  return out;
}

// `installers` holds the stand-in installer signed by this program's publisher, and a signed
// MSI package; `stand_in_file` is the stand-in itself, which takes msiexec's place.
void good_cases(const fs::path& work, const fs::path& installers, const fs::path& stand_in_file) {
  const std::string stand_in = read_file(installers / "publisher.exe");
  // The check, and the download's events and request, in this process.
  publish(stand_in, {{"pieceSize", 8192}, {"piecePauseMs", 5}});
  Updater updater(settings());
  auto update = updater.check();
  check(update && *update, "the check finds the newer release", update ? "" : update.error());
  if (!update || !*update) return;
  check((*update)->version == "1.0.1" && (*update)->current_version == "1.0.0" &&
            (*update)->raw_json["platforms"].contains("windows-x86_64-nsis"),
        "with its metadata", (*update)->to_json().dump());
  std::vector<json> events;
  auto download = updater.download((*update)->rid, [&](const json& e) { events.push_back(e); });
  check(download && download->bytes == stand_in, "the download verifies",
        download ? "" : download.error());
  std::size_t sum = 0;
  // Skips the first and last events, Started and Finished, so that only the Progress pieces are
  // added. Writing the bound as i + 1 keeps it from wrapping around when no event arrived.
  for (std::size_t i = 1; i + 1 < events.size(); ++i)
    sum += events[i]["data"]["chunkLength"].get<std::size_t>();
  // At least four events means two or more pieces, which the 8192-byte piece size is there to
  // produce. The size is tested first, so front() and back() are not reached on an empty list.
  check(events.size() >= 4 &&
            events.front() == json{{"event", "Started"}, {"data", {{"contentLength", stand_in.size()}}}} &&
            events.back() == json{{"event", "Finished"}} && sum == stand_in.size(),
        "Started, Progress for every piece, then Finished", json(events).dump().substr(0, 300));
  // The last request in the log is taken to be the installer's download, so the log has to be read
  // before anything else asks the service.
  const json log = json::parse(devservice::control(L"GET", "/__control/log"));
  const json& last = log.back();
  check(last["headers"]["accept"] == "application/octet-stream" &&
            last["headers"]["user-agent"] == "lucidra-desktop-updater/1.0.0",
        "the download asks with the updater's Accept and User-Agent", last["headers"].dump());

  // The updater's own switches come first, then /ARGS and the child's arguments, each in quotes
  // even though the first was passed without them.
  const std::string nsis_args =
      R"(/P /R /UPDATE /ARGS "lucidra://auth/callback?token=t" "two words")";
  struct Case {
    const char* what;
    std::string file;
    std::string installer_name;  // the file the installer runs from
    bool msi;
  } cases[] = {
      {"an NSIS installer signed by this program's publisher", stand_in, "installer.exe", false},
      {"a zip archive", make_zip({{"readme.txt", "read me"}, {kReleaseFile, stand_in}}), kReleaseFile,
       false},
      {"an MSI package", read_file(installers / "publisher.msi"), "installer.msi", true},
  };
  // Wine keeps SYSTEMROOT at its own Windows folder, so for the MSI package the stand-in takes
  // the place of wine's msiexec there while the case runs, loaded instead of wine's own.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const fs::path msiexec = fs::path(system) / "msiexec.exe";
  const fs::path wine_msiexec = fs::path(system) / "msiexec.exe.wine";
  for (const auto& c : cases) {
    publish(c.file);
    if (c.msi) {
      // Wine's file has to move aside first, because copy_file refuses to overwrite an existing
      // one.
      fs::rename(msiexec, wine_msiexec);
      fs::copy_file(stand_in_file, msiexec);
      RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"msiexec.exe", REG_SZ,
                      L"native", sizeof L"native");
    }
    const Run run = run_child(work / c.what, {});
    // The swap is undone as soon as the child's run is over and before the checks, so the later
    // comparison with msiexec finds the file in its usual place.
    if (c.msi) {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", L"msiexec.exe");
      fs::remove(msiexec);
      fs::rename(wine_msiexec, msiexec);
    }
    check(run.status == 0, c.what, "the updating process ends with " + std::to_string(run.status) +
                                       " " + run.outcome);
    const auto argv = arguments_of(run.installer);
    if (!c.msi) {
      check(run.installer.ends_with(" " + nsis_args), "  the installer gets the NSIS arguments",
            run.installer);
      // Two steps up from the installer must be the temporary folder, as in "temp
      // files\NEW\installer.exe", where the name of the folder between them is free.
      check(argv.size() > 0 && fs::path(argv[0]).filename() == c.installer_name &&
                fs::path(argv[0]).parent_path().parent_path() == work / c.what / "temp files",
            "  and runs from a new folder in the temporary folder", run.installer);
      continue;
    }
    // Compares the files themselves rather than the text of the paths, so a difference in letter
    // case does not matter.
    check(argv.size() > 0 && fs::equivalent(argv[0], msiexec),
          "  msiexec in SYSTEMROOT's System32 folder is started", run.installer);
    // In "msiexec /i PACKAGE ..." the package is argument 2. Its folder has a name the test cannot
    // predict, so the expected line is built from the recorded path and only the file name is
    // checked by itself.
    const std::string package =
        argv.size() > 2 ? to_utf8(argv[2]) : std::string();
    // Inside the quoted LAUNCHAPPARGS value each inner quote is doubled: "two words" becomes ""two
    // words"".
    const std::string expected = R"( /i ")" + package +
                                 R"(" /passive /promptrestart AUTOLAUNCHAPP=True )"
                                 R"(LAUNCHAPPARGS="lucidra://auth/callback?token=t ""two words""")";
    check(run.installer.ends_with(expected) && fs::path(package).filename() == c.installer_name,
          "  with the package and msiexec's arguments", run.installer);
  }
}

void refused_cases(const fs::path& work, const std::string& stand_in) {
  const json good = publish(stand_in);
  const std::string url = good["url"];
  const std::string signature = unbase64(good["signature"]);
  const std::string other_signature = unbase64(json::parse(devservice::control(
      L"POST", "/__control/sign", json{{"file", base64(stand_in + "x")}}.dump()))["signature"]);
  const std::string http_origin = devservice::api_origin();
  // Cuts the release host's origin off the address and leaves the path, which is then joined to
  // the http origin or given to a scripted answer.
  const std::string release_path = url.substr(devservice::by_name(devservice::release_origin()).size());

  struct Case {
    const char* what;
    json release;
    json script;  // a scripted answer, if any
    std::vector<std::pair<std::wstring, std::wstring>> env;
    const char* error;
  } cases[] = {
      {"a tampered installer", {{"manifestText", manifest_with(url, other_signature)}}, nullptr, {},
       "does not match the file"},
      {"a tampered signature", {{"tamperSignature", true}}, nullptr, {}, "does not match the file"},
      {"a tampered trusted comment",
       {{"manifestText",
         manifest_with(url, change_line(signature, 2, [](std::string l) { return l + "x"; }))}},
       nullptr, {}, "trusted comment"},
      {"another key id",
       {{"manifestText", manifest_with(url, change_line(signature, 1, [](std::string l) {
                                         std::string raw = unbase64(l);
                                         // The decoded line starts with two algorithm bytes and
                                         // then the eight bytes of the key id, so byte 3 lies in
                                         // the id and the signature bytes stay as they were.
                                         raw[3] ^= 1;
                                         return base64(raw);
                                       }))}},
       nullptr, {}, "another key"},
      {"an http update address", json::object(), nullptr,
       {{L"LUCIDRA_TEST_ENDPOINT", to_wide(http_origin + kManifestPath)}}, "not an https address"},
      {"an http installer address",
       {{"manifestText", manifest_with(http_origin + release_path, signature)}}, nullptr, {},
       "only https"},
      {"a redirect to http", json::object(),
       {{"path", release_path},
        {"status", 302},
        {"headers", {{"Location", http_origin + release_path}}}},
       {}, "not an https address"},
      {"a body over the limit", json::object(), nullptr,
       {{L"LUCIDRA_TEST_MAX_DOWNLOAD", L"10000"}}, "larger than 10000 bytes"},
      {"a body over the limit without Content-Length", {{"contentLength", false}}, nullptr,
       {{L"LUCIDRA_TEST_MAX_DOWNLOAD", L"10000"}}, "larger than 10000 bytes"},
      {"a server that stalls in the body", {{"pieceSize", 4096}, {"piecePauseMs", 4000}}, nullptr,
       {{L"LUCIDRA_TEST_STALL_MS", L"1000"}}, "stalled: nothing arrived for 1000 ms"},
      {"a server that never answers", json::object(), {{"path", kManifestPath}, {"delayMs", 4000}},
       {{L"LUCIDRA_TEST_STALL_MS", L"1000"}}, "stalled: nothing arrived for 1000 ms"},
  };
  for (const auto& c : cases) {
    devservice::control(L"POST", "/__control/reset");
    publish(stand_in, c.release);
    if (!c.script.is_null()) devservice::control(L"POST", "/__control/script", c.script.dump());
    const Run run = run_child(work / c.what, c.env);
    // Status 3 shows that the updater returned the error itself; a child that ended through an
    // exception gives 1 and fails the check even if it refused the update.
    check(run.status == 3 && run.outcome.find(c.error) != std::string::npos, c.what,
          std::to_string(run.status) + " " + run.outcome);
    check(run.installer.empty() && run.left.empty(), "  starts nothing and leaves nothing",
          run.installer + (run.left.empty() ? "" : run.left.front()));
  }
}

// The installer's Authenticode signature and publisher, after a minisign signature that holds.
void publisher_cases(const fs::path& work, const fs::path& here) {
  const fs::path installers = here / "installers";
  std::string changed = read_file(installers / "publisher.exe");
  // Flips one bit in an installer that is already signed. publish then signs the changed bytes
  // with minisign, so that check passes and only Authenticode can notice.
  changed[changed.size() / 3] ^= 1;
  struct Case {
    const char* what;
    std::string installer;
    const char* error;
  } refused[] = {
      {"an installer signed by another certificate of the same authority",
       read_file(installers / "other.exe"), "not by this program's publisher"},
      {"an unsigned installer", read_file(here / "command_line_recorder.exe"),
       "the installer's signature is not trusted: it carries no signature"},
      {"an installer signed by an authority the system does not trust",
       read_file(installers / "foreign.exe"), "does not chain to a trusted root"},
      {"an installer changed after it was signed", changed, "changed after it was signed"},
  };
  for (const auto& c : refused) {
    devservice::control(L"POST", "/__control/reset");
    publish(c.installer);
    const Run run = run_child(work / c.what, {});
    check(run.status == 3 && run.outcome.find(c.error) != std::string::npos, c.what,
          std::to_string(run.status) + " " + run.outcome);
    check(run.installer.empty() && run.left.empty(), "  starts nothing and leaves nothing",
          run.installer + (run.left.empty() ? "" : run.left.front()));
  }

  // A development build carries no signature: it checks the installer's signature alone.
  devservice::control(L"POST", "/__control/reset");
  // The same installer was refused above for a signed program, so the result here depends only on
  // the program having no publisher to compare with.
  publish(read_file(installers / "other.exe"));
  const Run unsigned_program =
      run_child(work / "an unsigned program", {}, here / "updater_test_unsigned.exe");
  check(unsigned_program.status == 0 && !unsigned_program.installer.empty(),
        "an unsigned program installs a release of any trusted publisher",
        std::to_string(unsigned_program.status) + " " + unsigned_program.outcome);
  // run_child sends the child's standard error to the log file, which is where the updater's
  // message is looked for.
  check(unsigned_program.log.find("updater: this program carries no signature (a development "
                                  "build), so the installer's signer") != std::string::npos,
        "  and says in its log that it did not compare the publisher", unsigned_program.log);
  publish(read_file(here / "command_line_recorder.exe"));
  const Run both_unsigned =
      run_child(work / "an unsigned program and installer", {}, here / "updater_test_unsigned.exe");
  check(both_unsigned.status == 3 && both_unsigned.outcome.find("carries no signature") !=
                                        std::string::npos && both_unsigned.installer.empty(),
        "an unsigned program still refuses an unsigned installer",
        std::to_string(both_unsigned.status) + " " + both_unsigned.outcome);
}

}  // namespace

int main() try {
  // Must come before everything else: the child is this same program, and without this branch it
  // would run the whole test again and start children of its own.
  if (std::getenv("LUCIDRA_TEST_CHILD")) return update_in_child();
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path here = fs::path(self).parent_path();
  const fs::path stand_in = here / "command_line_recorder.exe";
  const fs::path work = fs::temp_directory_path() / "lucidra updater test" / "cases";
  devservice::control(L"POST", "/__control/reset");
  good_cases(work, here / "installers", stand_in);
  refused_cases(work, read_file(here / "installers" / "publisher.exe"));
  publisher_cases(work, here);
  // The installers' console helpers may still hold a child's log open; the prefix goes anyway.
  std::error_code ignored;
  // The overload with an error code does not throw, so a file still in use cannot turn a passed
  // run into a failure.
  fs::remove_all(work.parent_path(), ignored);
  return finish();
} catch (const std::exception& e) {
  // Also reached in a child that throws; it shares this process's standard output, so its message
  // appears among the test's own lines.
  std::printf("FAIL %s\n", e.what());
  return 1;
}
