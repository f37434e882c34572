/*
 * Pins the exact command lines that start the two kinds of Windows installer. Two tables feed
 * single arguments to quote_for_nsis and quote_for_msi, and the later tests compare the whole
 * program and parameter strings from nsis_command and msi_command, where the same quoted forms
 * turn up again. The comparison is on exact text, so a change in order, spacing or quoting fails
 * here.
 */
#include "updater/installer_command.h"

#include <gtest/gtest.h>

namespace lucidra::updater {
namespace {

TEST(InstallerCommand, QuotesArgumentsForNsis) {
  const std::pair<std::string, std::string> table[] = {
      {"", R"("")"},
      {"plain", "plain"},
      {"a b", R"("a b")"},
      {"a\tb", "\"a\tb\""},
      {"/flag", R"("/flag")"},
      {"lucidra://auth/callback?token=x", R"("lucidra://auth/callback?token=x")"},
      {R"(a"b)", R"(a\"b)"},
      {R"(say "hi")", R"("say \"hi\"")"},
      {R"(a\"b)", R"(a\\\"b)"},
      {R"(a\\"b)", R"(a\\\\\"b)"},
      {R"(C:\path\)", R"(C:\path\)"},
      {R"(C:\my dir\)", R"("C:\my dir\\")"},
      {R"(C:\my dir\\)", R"("C:\my dir\\\\")"},
      {R"(a\b c)", R"("a\b c")"},
      {"naïve", "naïve"},
  };
  for (const auto& [argument, quoted] : table)
    EXPECT_EQ(quote_for_nsis(argument), quoted) << argument;
}

TEST(InstallerCommand, QuotesArgumentsForMsi) {
  // These forms sit inside the quoted LAUNCHAPPARGS value, so each outer quote is written twice
  // and a literal one four times. For text with a leading dash and an equals sign, only the part
  // after the first equals sign is wrapped.
  const std::pair<std::string, std::string> table[] = {
      {"", R"("""")"},
      {"plain", "plain"},
      {"a\tb", "a\tb"},
      {R"(C:\path\)", R"(C:\path\)"},
      {"a b", R"(""a b"")"},
      {R"(a"b)", R"(""a""""b"")"},
      {R"(say "hi")", R"(""say """"hi"""""")"},
      {"-k=v", "-k=v"},
      {"-key=a b", R"(-key=""a b"")"},
      {"-key=a=b c", R"(-key=""a=b c"")"},
      {R"(-x="y z")", R"(-x=""""""y z"""""")"},
      {"key=a b", R"(""key=a b"")"},
      {"-flag value", R"(""-flag value"")"},
  };
  for (const auto& [argument, quoted] : table)
    EXPECT_EQ(quote_for_msi(argument), quoted) << argument;
}

TEST(InstallerCommand, BuildsTheNsisCommand) {
  auto command = nsis_command(R"(C:\Temp\u\installer.exe)", InstallMode::passive,
                              {"lucidra://auth/callback?token=t", "--x"});
  EXPECT_EQ(command.program, R"(C:\Temp\u\installer.exe)");
  EXPECT_EQ(command.parameters, R"(/P /R /UPDATE /ARGS "lucidra://auth/callback?token=t" --x)");
  EXPECT_EQ(nsis_command("i.exe", InstallMode::passive, {}).parameters, "/P /R /UPDATE /ARGS");
  // The fourth argument goes in as it stands: /D=x gets no quotes, although quote_for_nsis puts
  // them round text with a slash.
  EXPECT_EQ(nsis_command("i.exe", InstallMode::quiet, {}, {"/D=x"}).parameters,
            "/S /R /UPDATE /ARGS /D=x");
  EXPECT_EQ(nsis_command("i.exe", InstallMode::basic_ui, {"a"}).parameters, "/UPDATE /ARGS a");
}

TEST(InstallerCommand, BuildsTheMsiCommand) {
  auto command = msi_command(R"(C:\Temp\my dir\lucidra.msi)", InstallMode::passive,
                             {"a", "b c", ""}, std::string(R"(C:\Windows)"));
  EXPECT_EQ(command.program, R"(C:\Windows\System32\msiexec.exe)");
  // The installer path is outside the property value and so has ordinary quotes. The empty last
  // argument still counts: its four quote marks plus the closing one make five.
  EXPECT_EQ(command.parameters,
            R"(/i "C:\Temp\my dir\lucidra.msi" /passive /promptrestart AUTOLAUNCHAPP=True )"
            R"(LAUNCHAPPARGS="a ""b c"" """"")");

  auto bare = msi_command(R"(C:\Temp\l.msi)", InstallMode::passive, {}, std::nullopt);
  EXPECT_EQ(bare.program, "msiexec.exe");
  EXPECT_EQ(bare.parameters,
            R"(/i C:\Temp\l.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="")");
  EXPECT_EQ(msi_command("l.msi", InstallMode::basic_ui, {}, std::nullopt, {"X=1"}).parameters,
            R"(/i l.msi /qb+ /promptrestart X=1 AUTOLAUNCHAPP=True LAUNCHAPPARGS="")");
}

}  // namespace
}  // namespace lucidra::updater
