/*
 * Tests the settings record on its way to and from disk, in the parser, and as JSON for the
 * bridge. The file tests work in a temporary home: they call config_path or write_config to create
 * the folder, put bytes in place, and compare both the result and the file's exact content
 * afterwards. The parser and bridge tests touch no file. Many expectations are whole error texts
 * with line and column, so a change of wording or position in the reader shows up here.
 */
#include "settings/app_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "temp_home.h"

namespace lucidra::settings {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kDefaultsFile =
    "{\n  \"shortcut\": \"Ctrl+Shift+A\",\n  \"default_persona\": \"plain-english\"\n}";

// Reads in binary, so the comparison is byte for byte. A file that cannot be opened gives an empty
// text.
std::string file_content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Does not create folders, so the settings folder must exist before the call; otherwise nothing is
// written and no error is raised.
void put_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Gives the expected paths, worked out independently of config_path. Neither method creates
// anything.
class SettingsFile : public testing::TempHomeTest {
 protected:
  std::filesystem::path folder() const { return home_ / "config" / "lucidra-desktop"; }
  std::filesystem::path file() const { return folder() / "config.json"; }
};

TEST_F(SettingsFile, LivesInTheConfigFolderWhichEveryCallCreates) {
  // This call has to come before the folder check, since it is what creates the folder.
  EXPECT_EQ(config_path(), file());
  EXPECT_TRUE(std::filesystem::is_directory(folder()));

  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(config_path(), home_ / ".config" / "lucidra-desktop" / "config.json");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  EXPECT_EQ(config_path(), home_ / ".config" / "lucidra-desktop" / "config.json");
}

// With neither variable set, the path starts from ".", and the folder appears wherever the process
// happens to run.
TEST_F(SettingsFile, WithoutAnyKnownFolderItIsRelativeToTheCurrentDirectory) {
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  auto previous = std::filesystem::current_path();
  // The current directory belongs to the whole process. The test moves into the temporary home so
  // that the new folder lands there, collects both results, and moves back before it checks them.
  std::filesystem::current_path(home_);
  auto path = config_path();
  bool created = std::filesystem::is_directory(home_ / "lucidra-desktop");
  std::filesystem::current_path(previous);

  EXPECT_EQ(path, std::filesystem::path(".") / "lucidra-desktop" / "config.json");
  EXPECT_TRUE(created);
}

// Reading a missing file is no error. It creates the folder but not the file, so defaults reach
// the disk only through a write.
TEST_F(SettingsFile, MissingFileReadsAsDefaultsAndIsNotCreated) {
  auto config = read_config();
  ASSERT_TRUE(config.has_value()) << config.error();
  EXPECT_EQ(*config, AppConfig{});
  EXPECT_EQ(config->shortcut, "Ctrl+Shift+A");
  EXPECT_EQ(config->default_persona, "plain-english");
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
  EXPECT_FALSE(std::filesystem::exists(file()));
}

// One file content and what reading it must give: either a record or a part of the error.
struct ReadCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  std::string content;
  std::optional<AppConfig> expected;  // nothing: reading fails
  std::string error_part;             // part of the error text
};

// Makes GoogleTest print the case's name instead of the raw bytes of the struct. It must stay in
// the namespace of ReadCase to be found.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileRead : public SettingsFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsFileRead, GivesTheRecordOrAPositionedErrorAndNeverChangesTheFile) {
  const auto& c = GetParam();
  // Called only for its side effect: put_file needs the folder.
  config_path();
  put_file(file(), c.content);

  auto config = read_config();
  if (c.expected) {
    ASSERT_TRUE(config.has_value()) << config.error();
    EXPECT_EQ(*config, *c.expected);
  } else {
    ASSERT_FALSE(config.has_value());
    EXPECT_THAT(config.error(), HasSubstr(c.error_part));
  }
  // Holds for good and bad content alike: reading neither repairs nor reformats the file.
  EXPECT_EQ(file_content(file()), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileRead,
    ::testing::Values(
        ReadCase{"written_form", kDefaultsFile, AppConfig{}, ""},
        ReadCase{"other_order_and_extra_members",
                 R"({"x": {"shortcut": 1, "y": [null]}, "default_persona": "kids", "z": [1, {}],)"
                 R"( "shortcut": "Alt+F5"})",
                 AppConfig{"Alt+F5", "kids"}, ""},
        ReadCase{"empty_texts", R"({"shortcut":"","default_persona":""})", AppConfig{"", ""}, ""},
        ReadCase{"array_of_two_strings", R"(["Super+K", "legal"])", AppConfig{"Super+K", "legal"},
                 ""},
        ReadCase{"white_space_after_the_value", kDefaultsFile + " \n\t\r\n", AppConfig{}, ""},
        ReadCase{"only_shortcut", "{\n  \"shortcut\": \"Ctrl+Shift+A\"\n}", std::nullopt,
                 "missing field `default_persona` at line 3, column 1"},
        ReadCase{"only_persona", R"({"default_persona": "kids"})", std::nullopt,
                 "missing field `shortcut` at line 1"},
        ReadCase{
            "duplicate_member",
            "{\n  \"shortcut\": \"a\",\n  \"shortcut\": \"b\",\n  \"default_persona\": \"c\"\n}",
            std::nullopt, "duplicate field `shortcut` at line 3, column 12"},
        ReadCase{"shortcut_is_a_number", R"({"shortcut": 5, "default_persona": "kids"})",
                 std::nullopt, "invalid type: integer `5`, expected a string at line 1"},
        ReadCase{"shortcut_is_null", R"({"shortcut": null, "default_persona": "kids"})",
                 std::nullopt, "invalid type: null, expected a string"},
        ReadCase{"persona_is_an_object", R"({"shortcut": "a", "default_persona": {}})",
                 std::nullopt, "invalid type: object, expected a string"},
        ReadCase{"array_of_one", R"(["a"])", std::nullopt, "invalid length 1"},
        ReadCase{"array_of_three", R"(["a", "b", "c"])", std::nullopt, "invalid length 3"},
        ReadCase{"array_with_a_number", R"(["a", 2])", std::nullopt, "invalid type: integer `2`"},
        ReadCase{"top_level_string", R"("Ctrl+Shift+A")", std::nullopt, "invalid type: string"},
        ReadCase{"empty_file", "", std::nullopt,
                 "unexpected end of input; expected '[', '{', or a literal at line 1, column 1"},
        ReadCase{"byte_order_mark", "\xEF\xBB\xBF" + kDefaultsFile, std::nullopt,
                 "byte-order mark"},
        ReadCase{"content_after_the_value", kDefaultsFile + "\nx", std::nullopt,
                 "expected end of input at line 5, column 1"},
        ReadCase{"not_utf8", "{\"shortcut\": \"\xC3\x28\", \"default_persona\": \"a\"}",
                 std::nullopt, "stream did not contain valid UTF-8"},
        ReadCase{"encoded_surrogate", "[\"\xED\xA0\x80\", \"a\"]", std::nullopt,
                 "stream did not contain valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, DefaultsAreWrittenAsExactlyFourLines) {
  ASSERT_TRUE(write_config(AppConfig{}).has_value());
  EXPECT_EQ(file_content(file()), kDefaultsFile);
}

// Quotes, backslash, line break and control characters are escaped, while é and the emoji stay as
// plain UTF-8 bytes. Reading back must undo exactly this.
TEST_F(SettingsFile, SpecialCharactersAreEscapedAndReadBackUnchanged) {
  const AppConfig config{"Ctrl+\\", "say \"hi\"\nné\x01 \xF0\x9F\x98\x80"};
  ASSERT_TRUE(write_config(config).has_value());
  EXPECT_EQ(file_content(file()),
            "{\n  \"shortcut\": \"Ctrl+\\\\\",\n"
            "  \"default_persona\": \"say \\\"hi\\\"\\nné\\u0001 \xF0\x9F\x98\x80\"\n}");
  auto back = read_config();
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(*back, config);
}

// A good file is written first, so that the last check can show that it survived the refusals.
TEST_F(SettingsFile, TextThatIsNotUtf8IsNeverWritten) {
  ASSERT_TRUE(write_config(AppConfig{}).has_value());
  // The first record has a surrogate, U+D83D, encoded as three bytes; the second ends in the
  // middle of a two-byte character. Each field is broken once, so checking only one of them would
  // fail the test.
  for (const AppConfig& broken : {AppConfig{"\xED\xA0\xBD", "kids"}, AppConfig{"Alt+K", "a\xC3"}}) {
    auto written = write_config(broken);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error(), "settings text is not valid UTF-8; the file is left as it was");
  }
  EXPECT_EQ(file_content(file()), kDefaultsFile);
}

// A write puts out the two known fields only; members that the reader skipped are lost from the
// file.
TEST_F(SettingsFile, WriteDropsExtraMembersAndRestoresTheOrder) {
  config_path();
  put_file(file(),
           R"({"extra": 1, "default_persona": "plain-english", "shortcut": "Ctrl+Shift+A"})");
  auto config = read_config();
  ASSERT_TRUE(config.has_value()) << config.error();
  ASSERT_TRUE(write_config(*config).has_value());
  EXPECT_EQ(file_content(file()), kDefaultsFile);
}

TEST_F(SettingsFile, FailedWriteKeepsThePreviousContentAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(write_config(AppConfig{}).has_value());

  // A file size limit makes the write itself fail part way, as a full disk would.
  auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous_limit{};
  ::getrlimit(RLIMIT_FSIZE, &previous_limit);
  rlimit small = previous_limit;
  // Only the soft limit is lowered, so the process may raise it again. The text alone is 100
  // bytes, far above 16, so the write cannot finish.
  small.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto result = write_config(AppConfig{std::string(100, 'x'), "kids"});
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  // The limit and the handler are both restored before any check, because they affect the whole
  // process, including files that the test runner itself writes.
  std::signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "File too large (os error 27)");
  EXPECT_EQ(file_content(file()), kDefaultsFile);
  // One entry left means config.json alone: the unfinished temporary file is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 1);
}

// A write also clears temporary files that earlier, killed writes left behind, without touching
// other files in the folder.
TEST_F(SettingsFile, TemporaryFilesOfKilledWritesGoWithTheNextWrite) {
  ASSERT_TRUE(write_config(AppConfig{}).has_value());
  // Six letters or digits after the last dot, as in names made by mkstemp, and content that breaks
  // off inside a string.
  for (const char* stale : {".config.json.a1B2c3", ".config.json.zzzzzz"}) put_file(folder() / stale, "{\"shortcut\": \"Ct");
  // Shares the prefix, but its ending has seven characters and a hyphen, so the cleanup must leave
  // it alone.
  put_file(folder() / ".config.json.keep-me", "not ours");
  put_file(folder() / "other.json", "{}");

  ASSERT_TRUE(write_config(AppConfig{"Alt+K", "kids"}).has_value());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder()))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".config.json.keep-me", "config.json", "other.json"}));
  EXPECT_EQ(read_config().value(), (AppConfig{"Alt+K", "kids"}));
}

// Only a regular file is read: anything else in its place is named in the error, and a named
// pipe answers at once instead of waiting for a writer.
TEST_F(SettingsFile, OnlyARegularFileIsRead) {
  // The device is reached through a symbolic link, so the check has to look at the link's target,
  // while the error still names the settings path. Reading /dev/zero would never come to an end.
  const struct {
    const char* kind;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"a folder", [](const auto& path) { std::filesystem::create_directories(path); }},
      {"a named pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a device",
       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Creates the parent folder, which the pipe and the link need.
    config_path();
    c.make(file());
    auto config = read_config();
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error(), file().string() + " is " + c.kind + ", not a regular file");
    // Clears the path for the next case. For the link this removes the link, not the device.
    std::filesystem::remove(file());
  }
}

// Creates a folder named config.json along with its parents. The write must report EISDIR, error
// 21 on Linux; only the start of the text is fixed here.
TEST_F(SettingsFile, FolderInPlaceOfTheFileIsNotWritten) {
  std::filesystem::create_directories(file());
  auto written = write_config(AppConfig{});
  ASSERT_FALSE(written.has_value());
  EXPECT_THAT(written.error(), StartsWith("Is a directory (os error 21)"));
}

// Every refusal of the reader names its line and column, those of number overflows included.
TEST(SettingsReader, EveryErrorHasALineAndColumn) {
  // Columns count from 1. In "[123123e100000]" the number fills columns 2 to 14 and is reported at
  // 14, its last character. Input that ends too soon is reported one past the end: "tru" at column
  // 4. The type error for 1.5, in columns 7 to 9, is reported at the bracket in column 10. The
  // 1E999 case shows that even a member the record ignores must hold a readable number.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"[123123e100000]",
       "number overflow parsing '123123e100000' at line 1, column 14"},
      {"{\"shortcut\": \"a\",\n  \"default_persona\": -1e400}",
       "number overflow parsing '-1e400' at line 2, column 27"},
      {"{\"x\": [1E999], \"shortcut\": \"a\", \"default_persona\": \"b\"}",
       "number overflow parsing '1E999' at line 1, column 12"},
      {"[\"\\ud83d\", \"a\"]",
       "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be "
       "followed by U+DC00..U+DFFF; last read: '\"\\ud83d\"' at line 1, column 9"},
      {"[\"a\\ude00\", \"b\"]",
       "syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF must follow "
       "U+D800..U+DBFF; last read: '\"a\\ude00' at line 1, column 9"},
      {"[\"a\\x\", \"b\"]",
       "syntax error while parsing value - invalid string: forbidden character after backslash; "
       "last read: '\"a\\x' at line 1, column 5"},
      {"[\"a\tb\", \"c\"]",
       "syntax error while parsing value - invalid string: control character U+0009 (HT) must be "
       "escaped to \\u0009 or \\t; last read: '\"a<U+0009>' at line 1, column 4"},
      {"{\"shortcut\": \"a\",}",
       "syntax error while parsing object key - unexpected '}'; expected string literal at line 1, "
       "column 18"},
      {"{\n\n  \"shortcut\" 1",
       "syntax error while parsing object separator - unexpected number literal; expected ':' at "
       "line 3, column 14"},
      {"[\"a\", \"b\"",
       "syntax error while parsing array - unexpected end of input; expected ']' at line 1, column 10"},
      {"[\"a\", \"b\"] [",
       "syntax error while parsing value - unexpected '['; expected end of input at line 1, column 12"},
      {"tru",
       "syntax error while parsing value - invalid literal; last read: 'tru' at line 1, column 4"},
      {"[\"a\", 1.5]",
       "invalid type: floating point `1.5`, expected a string at line 1, column 10"},
  };
  // The input is added to each failure message, since the cases have no names.
  for (const auto& c : cases) {
    auto config = parse_app_config(c.text);
    ASSERT_FALSE(config.has_value()) << c.text;
    EXPECT_EQ(config.error(), c.error) << c.text;
  }
}

// A JSON value that is already parsed follows the same rules as the file: any order, extra members
// ignored, an array of two accepted, and the same error texts. There is no source text here, so
// the checks look for the message without a position.
TEST(BridgeConfig, FollowsTheFileRules) {
  auto ok =
      app_config_from_json({{"default_persona", "kids"}, {"shortcut", "Alt+K"}, {"extra", 1}});
  ASSERT_TRUE(ok.has_value()) << ok.error();
  EXPECT_EQ(*ok, (AppConfig{"Alt+K", "kids"}));

  // json::array asks for an array outright. In a plain braced list, pairs that begin with a string
  // would be taken as the members of an object, as in the calls around it.
  auto array = app_config_from_json(nlohmann::json::array({"Alt+K", "kids"}));
  ASSERT_TRUE(array.has_value()) << array.error();
  EXPECT_EQ(*array, (AppConfig{"Alt+K", "kids"}));

  auto missing = app_config_from_json({{"shortcut", "Alt+K"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_THAT(missing.error(), HasSubstr("missing field `default_persona`"));

  auto wrong_type = app_config_from_json({{"shortcut", true}, {"default_persona", "kids"}});
  ASSERT_FALSE(wrong_type.has_value());
  EXPECT_THAT(wrong_type.error(), HasSubstr("invalid type: boolean `true`, expected a string"));

  // nullptr becomes JSON null, which is refused and does not stand for the defaults.
  EXPECT_FALSE(app_config_from_json(nullptr).has_value());
}

// Both forms must put shortcut first. An ordinary nlohmann::json sorts its keys and would put
// default_persona first, so to_json has to return a type that keeps insertion order.
TEST(BridgeConfig, CompactFormKeepsTheFieldOrder) {
  EXPECT_EQ(to_json_text(AppConfig{"Ctrl+\"", "é"}),
            "{\"shortcut\":\"Ctrl+\\\"\",\"default_persona\":\"é\"}");
  EXPECT_EQ(to_json(AppConfig{}).dump(),
            R"({"shortcut":"Ctrl+Shift+A","default_persona":"plain-english"})");
}

}  // namespace
}  // namespace lucidra::settings
