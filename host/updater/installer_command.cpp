/*
 * Builds the program and argument text that start an installer, either NSIS or MSI. Both builders
 * collect parts in a list and join them with spaces; quoting has to be done beforehand, since join
 * adds none. The current arguments are quoted by the rules of the installer that receives them,
 * while the extra arguments go in as given.
 */
#include "updater/installer_command.h"

namespace lucidra::updater {
namespace {

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::vector<std::string> nsis_mode_args(InstallMode mode) {
  switch (mode) {
    case InstallMode::passive:
      return {"/P", "/R"};
    case InstallMode::quiet:
      return {"/S", "/R"};
    case InstallMode::basic_ui:
      return {};
  }
  return {};
}

std::string msi_mode_arg(InstallMode mode) {
  switch (mode) {
    case InstallMode::passive:
      return "/passive";
    case InstallMode::quiet:
      return "/quiet";
    case InstallMode::basic_ui:
      return "/qb+";
  }
  return {};
}

std::string replace_all(std::string_view text, char from, std::string_view to) {
  std::string out;
  for (char c : text) {
    if (c == from)
      out += to;
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string quote_for_nsis(std::string_view argument) {
  // An empty argument needs the quotes, or nothing of it would be left once the parts are joined.
  const bool wrap = argument.empty() || argument.find_first_of(" \t/") != std::string_view::npos;
  std::string out = wrap ? "\"" : "";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes only escape when a quote follows them: n of them then become 2n + 1.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(wrap ? 2 * backslashes : backslashes, '\\');
  if (wrap) out += '"';
  return out;
}

std::string quote_for_msi(std::string_view argument) {
  // The result goes inside the quoted LAUNCHAPPARGS value, where a doubled quote stands for one
  // literal quote; four of them therefore leave an empty pair.
  if (argument.empty()) return "\"\"\"\"";
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  const std::string escaped = replace_all(argument, '"', "\"\"\"\"");
  // For an option only the value is quoted and the name stays outside: -x=a b becomes -x=""a b"".
  if (const auto equals = escaped.find('=');
      escaped.starts_with('-') && equals != std::string::npos)
    return escaped.substr(0, equals + 1) + "\"\"" + escaped.substr(equals + 1) + "\"\"";
  return "\"\"" + escaped + "\"\"";
}

InstallerCommand nsis_command(const std::string& installer, InstallMode mode,
                              const std::vector<std::string>& current_args,
                              const std::vector<std::string>& extra_args) {
  std::vector<std::string> args = nsis_mode_args(mode);
  args.insert(args.end(), {"/UPDATE", "/ARGS"});
  for (const auto& arg : current_args) args.push_back(quote_for_nsis(arg));
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return {installer, join(args)};
}

InstallerCommand msi_command(const std::string& package, InstallMode mode,
                             const std::vector<std::string>& current_args,
                             const std::optional<std::string>& system_root,
                             const std::vector<std::string>& extra_args) {
  // With a known system root the full path is given, so the program need not be searched for.
  std::string program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
  std::vector<std::string> args = {
      "/i", package.find(' ') != std::string::npos ? "\"" + package + "\"" : package,
      msi_mode_arg(mode), "/promptrestart"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  args.push_back("AUTOLAUNCHAPP=True");
  std::vector<std::string> quoted;
  for (const auto& arg : current_args) quoted.push_back(quote_for_msi(arg));
  // For the arguments "a b" and "c", given without their quotes, this makes LAUNCHAPPARGS="""a b""
  // c", which Windows Installer reads as the value "a b" c.
  args.push_back("LAUNCHAPPARGS=\"" + join(quoted) + "\"");
  return {std::move(program), join(args)};
}

}  // namespace lucidra::updater
