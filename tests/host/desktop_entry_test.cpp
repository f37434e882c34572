/*
 * Checks the texts written for the Linux desktop: the Exec argument, the URL handler entry, the
 * autostart entry and the list of default applications. Both entries carry an executable path
 * escaped by the rules that exec_argument shows. The functions take and return text, so the tests
 * touch no files. Most results are compared whole, which makes key order and line ends part of
 * what is checked.
 */
#include "platform/linux/desktop_entry.h"

#include <gtest/gtest.h>

namespace lucidra::platform {
namespace {

TEST(DesktopEntry, ExecArgumentIsQuotedOnlyWhenItMustBe) {
  struct Case { const char* path; const char* exec; };
  // Two layers of escaping apply inside quotes. A dollar sign first becomes \$, then the backslash
  // is doubled for the string value, giving \\$; a single backslash becomes two and then four. A
  // percent sign is doubled because it opens a field code, but it does not call for quotes by
  // itself.
  for (const Case& c : {Case{"/usr/bin/lucidra-desktop", "/usr/bin/lucidra-desktop"},
                        Case{"/opt/my apps/lucidra", R"("/opt/my apps/lucidra")"},
                        Case{"/home/ann/100%/lucidra", "/home/ann/100%%/lucidra"},
                        Case{"/tmp/a$b", R"("/tmp/a\\$b")"},
                        Case{R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
                        Case{"/tmp/quote\"d", R"("/tmp/quote\\"d")"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(exec_argument(c.path), c.exec);
  }
}

TEST(DesktopEntry, UrlHandlerEntryNamesTheSchemeAndTheExecutable) {
  // The launcher puts the opened address in place of %u, which must stand outside any quotes
  // around the path.
  EXPECT_EQ(url_handler_entry("Lucidra", "/usr/bin/lucidra-desktop", "lucidra"),
            "[Desktop Entry]\nType=Application\nName=Lucidra\nNoDisplay=true\n"
            "MimeType=x-scheme-handler/lucidra;\nExec=/usr/bin/lucidra-desktop %u\n");
}

TEST(DesktopEntry, AutostartEntryStartsTheExecutableInTheTrayWithoutAnAddress) {
  EXPECT_EQ(autostart_entry("Lucidra", "com.brennoc.lucidra-desktop", "/home/ann/.local/bin/lucidra-desktop", "--in-tray"),
            "[Desktop Entry]\nType=Application\nName=Lucidra\nIcon=com.brennoc.lucidra-desktop\n"
            "Exec=/home/ann/.local/bin/lucidra-desktop --in-tray\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
  // The Exec line follows the same quoting and escapes as the URL handler's.
  EXPECT_EQ(autostart_entry("A\\B", "i", "/opt/my apps/100%/lucidra", "--in-tray"),
            "[Desktop Entry]\nType=Application\nName=A\\\\B\nIcon=i\n"
            "Exec=\"/opt/my apps/100%%/lucidra\" --in-tray\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
}

TEST(DesktopEntry, AnAutostartEntryIsActiveUnlessItsMainGroupHidesIt) {
  struct Case { const char* entry; bool active; };
  // Spaces around the equals sign and a carriage return are ignored, but the key must match whole,
  // so HiddenX does nothing. Hidden counts only in the [Desktop Entry] group, and an empty text is
  // active.
  for (const Case& c : {Case{"[Desktop Entry]\nType=Application\nExec=x\n", true},
                        Case{"[Desktop Entry]\nHidden=true\nExec=x\n", false},
                        Case{"[Desktop Entry]\r\nHidden = true \r\n", false},
                        Case{"[Desktop Entry]\nHidden=false\n", true},
                        Case{"[Desktop Entry]\nHiddenX=true\n", true},
                        Case{"[Desktop Action quit]\nHidden=true\n[Desktop Entry]\nExec=x\n", true},
                        Case{"", true}}) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(autostart_entry_active(c.entry), c.active);
  }
}

TEST(DesktopEntry, TheDefaultIsSetAndEverythingElseKept) {
  const char* mime = "x-scheme-handler/lucidra";
  const char* id = "com.brennoc.lucidra-desktop.url-handler.desktop";
  struct Case { const char* before; const char* after; };
  // An existing line is replaced where it stands; otherwise the new one goes at the end of its
  // group, before the next header, and a missing group is created. The same key under [Added
  // Associations] is left alone, and lucidrax does not count as lucidra.
  for (const Case& c : {
           Case{"", "[Default Applications]\nx-scheme-handler/lucidra=com.brennoc.lucidra-desktop.url-handler.desktop;\n"},
           Case{"[Default Applications]\ntext/html=firefox.desktop\n",
                "[Default Applications]\ntext/html=firefox.desktop\n"
                "x-scheme-handler/lucidra=com.brennoc.lucidra-desktop.url-handler.desktop;\n"},
           Case{"[Added Associations]\nx-scheme-handler/lucidra=old.desktop;\n\n"
                "[Default Applications]\nx-scheme-handler/lucidra = old.desktop;\ntext/plain=ed.desktop\n",
                "[Added Associations]\nx-scheme-handler/lucidra=old.desktop;\n\n"
                "[Default Applications]\nx-scheme-handler/lucidra=com.brennoc.lucidra-desktop.url-handler.desktop;\n"
                "text/plain=ed.desktop\n"},
           Case{"[Default Applications]\nx-scheme-handler/lucidrax=other.desktop;\n[Removed Associations]\n",
                "[Default Applications]\nx-scheme-handler/lucidrax=other.desktop;\n"
                "x-scheme-handler/lucidra=com.brennoc.lucidra-desktop.url-handler.desktop;\n"
                "[Removed Associations]\n"}}) {
    SCOPED_TRACE(c.before);
    const std::string once = with_default_application(c.before, mime, id);
    EXPECT_EQ(once, c.after);
    EXPECT_EQ(with_default_application(once, mime, id), once);  // rewriting at every start is stable
  }
}

}  // namespace
}  // namespace lucidra::platform
