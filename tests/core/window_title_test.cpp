/*
 * Checks how the main window's title is put together from the directory's caption, the
 * application's title, the file path and a read-only note. Each case gives the full expected
 * title, including Qt's "[*]" placeholder for the modified mark, and is then checked against the
 * display name returned with it.
 */
#include "selection/window_title.h"

#include <gtest/gtest.h>

#include <string>

#include "store/cp1251.h"

namespace qd {
namespace {

TEST(WindowTitle, TheApplicationTitleIsShownOnceAtTheEnd) {
    struct Case {
        const char* name;
        const char* caption;
        const char* application;
        bool readOnly;
        const char* title;
    };
    // A trailing application title is cut from the caption together with its separator, a dash or
    // a plain hyphen, before the title is added again. A caption with nothing left falls back to
    // the file name, here "Бета" from the path.
    for (const Case& c : {
             Case{"caption and title", "Бета-город", "Телефонный справочник", false,
                  "Бета-город[*] — Телефонный справочник"},
             Case{"caption ending with the title in another case",
                  "Демоград — телефонный справочник", "Телефонный справочник", false,
                  "Демоград[*] — Телефонный справочник"},
             Case{"Latin letters in another case", "Town - PHONE BOOK", "Phone book", false,
                  "Town[*] — Phone book"},
             Case{"read-only", "Бета-город", "Телефонный справочник", true,
                  "Бета-город[*] (только чтение) — Телефонный справочник"},
             Case{"caption that is only the title: the directory's name", " Телефонный справочник ",
                  "Телефонный справочник", false, "Бета[*] — Телефонный справочник"},
             Case{"empty caption", "", "Телефонный справочник", false,
                  "Бета[*] — Телефонный справочник"},
             Case{"no application title", "Бета-город", "", false, "Бета-город[*]"},
             Case{"the title in the middle stays", "Справочник Бета", "Справочник", false,
                  "Справочник Бета[*] — Справочник"},
         }) {
        // Caption and application title go in as Windows-1251, while the path, the note and the
        // resulting title are UTF-8.
        const WindowTitle title =
            mainWindowTitle(utf8ToCp1251(c.caption), utf8ToCp1251(c.application), "/tmp/Бета",
                            c.readOnly ? "только чтение" : "");
        EXPECT_EQ(title.title, c.title) << c.name;
        // Qt appends the display name to a title that does not end with it.
        const std::string shown = title.title.substr(0, title.title.find("[*]")) +
                                  title.title.substr(title.title.find("[*]") + 3);
        EXPECT_TRUE(shown.ends_with(title.displayName)) << c.name;
    }
}

}  // namespace
}  // namespace qd
