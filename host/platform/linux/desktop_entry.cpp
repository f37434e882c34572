/*
 * Builds and reads desktop entry text purely in memory; callers do the file access. The two entry
 * builders pass names through escape_string_value and the program path through exec_argument,
 * which adds quoting before that same escaping. The two readers walk the text line by line and
 * track which [group] they are in, since a key counts only inside its own group.
 */
#include "platform/linux/desktop_entry.h"

#include "base/split.h"

namespace lucidra::platform {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a string value, applied after the quoting rule.
std::string escape_string_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Quoting comes first and the string escapes second, so a backslash added for quoting is itself
// doubled: the path /opt/a b$ becomes "/opt/a b\\$" with its quotes. A % is doubled even without
// quotes, as it is not a reserved character here.
std::string exec_argument(std::string_view path) {
  std::string argument;
  const bool quote = path.find_first_of(kReserved) != std::string_view::npos;
  for (char c : path) {
    if (c == '%') {
      argument += "%%";  // field codes start with %
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
  }
  return escape_string_value(quote ? "\"" + argument + "\"" : argument);
}

std::string url_handler_entry(std::string_view name, std::string_view executable,
                              std::string_view scheme) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=";
  entry += escape_string_value(name);
  entry += "\nNoDisplay=true\nMimeType=x-scheme-handler/";
  entry += scheme;
  entry += ";\nExec=" + exec_argument(executable) + " %u\n";
  return entry;
}

std::string autostart_entry(std::string_view name, std::string_view icon,
                            std::string_view executable, std::string_view tray_argument) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=";
  entry += escape_string_value(name);
  entry += "\nIcon=" + escape_string_value(icon);
  entry += "\nExec=" + exec_argument(executable) + " " + std::string(tray_argument);
  entry += "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  return entry;
}

// The first Hidden=true in the main group decides; a later Hidden=false does not undo it. Text
// without that group counts as active.
bool autostart_entry_active(std::string_view entry) {
  bool in_main_group = false;
  for (std::string_view raw : base::split(entry, '\n')) {
    const std::string_view line = trimmed(raw);
    if (line.starts_with('[')) {
      in_main_group = line == "[Desktop Entry]";
    } else if (in_main_group && line.starts_with("Hidden")) {
      // Six is the length of "Hidden". A longer key such as HiddenX leaves "X=true", which does
      // not start with '=' and is passed over.
      std::string_view rest = trimmed(line.substr(6));
      if (rest.starts_with('=') && trimmed(rest.substr(1)) == "true") return false;
    }
  }
  return true;
}

std::string with_default_application(std::string_view existing, std::string_view mime_type,
                                     std::string_view desktop_id) {
  const std::string line = std::string(mime_type) + "=" + std::string(desktop_id) + ";";
  std::string out;
  bool in_defaults = false, written = false, saw_defaults = false;
  // Runs at each group header and at the end of the text, so a defaults group without the type
  // gets the line before the next group begins.
  auto finish_defaults = [&] {
    if (in_defaults && !written) {
      out += line + "\n";
      written = true;
    }
  };
  for (std::string_view raw : base::split(existing, '\n')) {
    const std::string_view l = trimmed(raw);
    if (l.starts_with('[')) {
      finish_defaults();
      in_defaults = l == "[Default Applications]";
      saw_defaults = saw_defaults || in_defaults;
    } else if (in_defaults && l.starts_with(mime_type) &&
               trimmed(l.substr(mime_type.size())).starts_with('=')) {
      // The first match is replaced where it stands and further ones are dropped, leaving one
      // default for the type.
      if (!written) out += line + "\n";
      written = true;
      continue;
    }
    out += raw;
    out += '\n';
  }
  finish_defaults();
  if (!saw_defaults) {
    if (!out.empty() && !out.ends_with("\n\n")) out += '\n';
    out += "[Default Applications]\n" + line + "\n";
  }
  return out;
}

}  // namespace lucidra::platform
