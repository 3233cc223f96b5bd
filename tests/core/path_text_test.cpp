// Paths made from UTF-8 text and named back as UTF-8: what a Windows build would otherwise take
// byte by byte in the ANSI code page.

#include "store/path_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "selection/startup_selection.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

TEST(PathTextTest, CyrillicNamesGoToTheSystemAndBackUnchanged) {
    const std::string name = "Мурманск ёж.qd";
    const fs::path path = pathFromUtf8(name);
    EXPECT_EQ(utf8FromPath(path), name);
#ifdef _WIN32
    EXPECT_EQ(path.native(), L"Мурманск ёж.qd");
#endif

    test::TempDir temp;
    std::ofstream(temp.path() / path) << "x";
    EXPECT_EQ(listDirectoryFiles(temp.path()), std::vector<std::string>{name});
    EXPECT_EQ(utf8FromPath(temp.path() / path),
              utf8FromPath(temp.path()) + static_cast<char>(fs::path::preferred_separator) + name);
}

}  // namespace
}  // namespace qd
