/*
 * Registers the program for its file type in a temporary data home, then checks the files written,
 * the returned result and the helpers that choose folders and quote the program path.
 * FileTypeRegistrationTest gives each test its own folder and points PATH at an empty bin folder
 * there, so the machine's own cache tools are not found. InstalledProgramTest adds an install
 * prefix with a desktop entry. Environment variables belong to the whole process, so ScopedEnv
 * puts them back when its scope ends. Several tests register twice, because the second result
 * shows what the first call left behind.
 */
#include "selection/file_type_registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "store/format.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or removes it) for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied into a string, since a later setenv may invalidate the pointer
    // getenv returned. The name is kept as a bare pointer and must outlive the object; the tests
    // pass literals.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        set(value);
    }
    // A variable that was unset is held as nullopt and is removed again here, not set to an empty
    // string.
    ~ScopedEnv() { set(m_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

std::string readText(const fs::path& file) {
    const test::Bytes bytes = test::readWholeFile(file);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const fs::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is complete before
    // anything reads the file or runs it as a script.
    std::ofstream(file, std::ios::binary) << text;
}

const fs::path kDesktopEntry = "applications/qd.desktop";
const fs::path kMimePackage = "mime/packages/qd-directory.xml";
const fs::path kIcon = "icons/hicolor/scalable/apps/qd.svg";

class FileTypeRegistrationTest : public ::testing::Test {
protected:
    // The desktop's cache tools are looked up in `bin`, empty unless a test puts tools there.
    FileTypeRegistrationTest() : m_path("PATH", (m_temp.path() / "bin").string()) {
        fs::create_directory(m_temp.path() / "bin");
    }

    // Passes no system data folders, so no installed entry can be found and the user's own
    // registration is what gets tested.
    RegistrationResult registerFrom(const fs::path& program, bool readOnly = false) {
        return RegisterFileType(program, readOnly, m_dataHome, {});
    }

    // Gives the first line that starts with Exec=, or an empty string when the entry is missing or
    // has no such line.
    std::string storedExecLine() const {
        std::ifstream in(m_dataHome / kDesktopEntry);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("Exec=")) {
                return line;
            }
        }
        return {};
    }

    // Every file under the data home with its modification time.
    std::map<fs::path, fs::file_time_type> snapshot() const {
        std::map<fs::path, fs::file_time_type> files;
        // The iterator throws if the data home does not exist, so take a snapshot after a
        // successful registration. It also yields folders, whose times change when a file is
        // created or removed in them.
        for (const auto& item : fs::recursive_directory_iterator(m_dataHome)) {
            files[item.path()] = fs::last_write_time(item.path());
        }
        return files;
    }

    // Must stay declared before m_path and m_dataHome, which are initialised from its path.
    // Members are destroyed in reverse order, so PATH is restored before the folder object goes.
    test::TempDir m_temp;
    ScopedEnv m_path;
    // The fixture does not create this folder; tests use its absence as proof that nothing was
    // written.
    const fs::path m_dataHome = m_temp.path() / "data";
    const fs::path m_program = "/opt/qd/bin/qd";
};

TEST(DesktopExecTest, QuotesAndEscapesTheProgramPath) {
    // The text passes two layers of unescaping, first as a desktop entry string and then as a
    // quoted Exec argument. A dollar sign therefore takes two backslashes and a backslash becomes
    // four. Tab and newline need the string layer alone and take one. A percent sign is doubled
    // because a single one starts a field code such as %f.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/qd/bin/qd", R"("/opt/qd/bin/qd" %f)"},
        {"/home/u/Мои программы/qd", R"("/home/u/Мои программы/qd" %f)"},
        {"/x/$HOME/`id`/qd", R"("/x/\\$HOME/\\`id\\`/qd" %f)"},
        {"/x/say \"hi\"/qd", R"("/x/say \\"hi\\"/qd" %f)"},
        {"/x/back\\slash/qd", R"("/x/back\\\\slash/qd" %f)"},
        {"/x/100%/qd", R"("/x/100%%/qd" %f)"},
        {"/x/tab\there/line\nbreak/qd", R"("/x/tab\there/line\nbreak/qd" %f)"},
        {"/x/it's;(a)|b&c<d>~#*?/qd", R"("/x/it's;(a)|b&c<d>~#*?/qd" %f)"},
    };
    for (const auto& [program, exec] : cases) {
        EXPECT_EQ(desktopExec(program), exec) << program;
    }
}

TEST(UserDataHomeTest, FromXdgDataHomeElseHome) {
    using Env = std::optional<std::string>;
    struct Case {
        Env xdg, home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. If HOME is unset
    // or relative too, the result is an empty path, for which RegisterFileType returns Skipped.
    const std::vector<Case> cases = {
        {"/x/data", "/home/u", "/x/data"},
        {std::nullopt, "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "relative", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userDataHome(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(FileTypeRegistrationTest, FirstStartWritesAllAndTheNextWritesNothing) {
    ASSERT_EQ(registerFrom(m_program), RegistrationResult::Written);

    const std::string entry = readText(m_dataHome / kDesktopEntry);
    // The newlines on both sides make the match a whole line, so a longer value or a key with a
    // prefix would not pass.
    EXPECT_NE(entry.find("\nExec=\"/opt/qd/bin/qd\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-qd-directory;\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=qd\n"), std::string::npos);
    const std::string package = readText(m_dataHome / kMimePackage);
    EXPECT_NE(package.find(R"(<mime-type type="application/x-qd-directory">)"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*" + std::string(format::kFileExtension) + "\""),
              std::string::npos);
    EXPECT_NE(package.find("<comment xml:lang=\"ru\">База данных телефонного справочника<"),
              std::string::npos);
    EXPECT_NE(readText(m_dataHome / kIcon).find("<svg"), std::string::npos);

    // Old times make any rewrite visible, however coarse the file system's clock.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& [file, time] : snapshot()) {
        fs::last_write_time(file, old);
    }
    const auto before = snapshot();
    EXPECT_EQ(registerFrom(m_program), RegistrationResult::Current);
    // Equal snapshots show that no file or folder was added, removed or rewritten by the second
    // start.
    EXPECT_EQ(snapshot(), before);
}

TEST(SystemDataDirsTest, AbsoluteFoldersOfXdgDataDirsElseTheDefault) {
    using Dirs = std::vector<fs::path>;
    const Dirs defaults = {"/usr/local/share", "/usr/share"};
    // Empty and relative items are dropped, so "::relative:/x::" leaves just /x. If nothing
    // absolute is left, as with "relative:share", the defaults apply. A trailing slash is kept as
    // given.
    const std::vector<std::pair<std::optional<std::string>, Dirs>> cases = {
        {std::nullopt, defaults},
        {"", defaults},
        {"relative:share", defaults},
        {"/opt/qd/share/:/usr/share", {"/opt/qd/share/", "/usr/share"}},
        {"::relative:/x::", {"/x"}},
    };
    for (const auto& [value, expected] : cases) {
        ScopedEnv dirs("XDG_DATA_DIRS", value);
        EXPECT_EQ(systemDataDirs(), expected) << value.value_or("(unset)");
    }
}

// An installation under `prefix` in the temporary folder, its desktop entry in share/.
class InstalledProgramTest : public FileTypeRegistrationTest {
protected:
    InstalledProgramTest() {
        // The bin folder stays empty: the tests pass the path of a program in it without creating
        // the file.
        fs::create_directories(m_prefix / "bin");
        fs::create_directories(m_share / "applications");
        writeText(m_share / "applications" / installedDesktopEntryName(), "[Desktop Entry]\n");
    }

    const fs::path m_prefix = m_temp.path() / "prefix";
    const fs::path m_share = m_prefix / "share";
};

TEST_F(InstalledProgramTest, EntryVisibleInTheDataFoldersReplacesTheUsersRegistration) {
    // The entry is in the second folder of the list, so a folder without one does not end the
    // search.
    EXPECT_EQ(RegisterFileType(m_prefix / "bin" / "qd", false, m_dataHome, {"/x", m_share}),
              RegistrationResult::Installed);
    EXPECT_FALSE(fs::exists(m_dataHome));

    struct Case {
        const char* what;
        fs::path program;
        std::vector<fs::path> dataDirs;
        bool visible;
    };
    // An entry counts when the program lies in a bin folder, the share folder beside it holds the
    // entry, and that share folder is among the searched ones. The spelling does not matter:
    // bin/../share/ names the same folder as share.
    const std::vector<Case> cases = {
        {"installed", m_prefix / "bin/qd", {m_share}, true},
        {"folder spelled otherwise", m_prefix / "bin/qd", {m_prefix / "bin/../share/"}, true},
        {"share not searched", m_prefix / "bin/qd", {"/usr/share"}, false},
        {"no data folders", m_prefix / "bin/qd", {}, false},
        {"not in a bin folder", m_prefix / "libexec/qd", {m_share}, false},
        {"build folder", m_temp.path() / "build/src/app/qd", {m_share}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInstalledEntryVisible(c.program, c.dataDirs), c.visible) << c.what;
    }
    fs::remove(m_share / "applications" / installedDesktopEntryName());
    EXPECT_FALSE(isInstalledEntryVisible(m_prefix / "bin/qd", {m_share})) << "entry removed";
    // With the entry gone, the same call that gave Installed falls back to writing the user's
    // registration.
    EXPECT_EQ(RegisterFileType(m_prefix / "bin/qd", false, m_dataHome, {m_share}),
              RegistrationResult::Written);
}

TEST_F(FileTypeRegistrationTest, MovedProgramRewritesTheRegistration) {
    ASSERT_EQ(registerFrom(m_program), RegistrationResult::Written);
    // With the package deleted as well, the next registration has to restore a missing file
    // besides changing the Exec line.
    fs::remove(m_dataHome / kMimePackage);

    EXPECT_EQ(registerFrom("/home/u/qd new/qd"), RegistrationResult::Written);
    EXPECT_EQ(storedExecLine(), R"(Exec="/home/u/qd new/qd" %f)");
    EXPECT_TRUE(fs::exists(m_dataHome / kMimePackage));
    EXPECT_EQ(registerFrom("/home/u/qd new/qd"), RegistrationResult::Current);
}

TEST_F(FileTypeRegistrationTest, ReadOnlyWorkingFolderWritesNothing) {
    EXPECT_EQ(registerFrom(m_program, true), RegistrationResult::Skipped);
    EXPECT_FALSE(fs::exists(m_dataHome));
    // An empty data home and an empty program path are skipped like a read-only folder, not
    // reported as failures.
    EXPECT_EQ(RegisterFileType(m_program, false, "", {}), RegistrationResult::Skipped);
    EXPECT_EQ(RegisterFileType("", false, m_dataHome, {}), RegistrationResult::Skipped);
    EXPECT_FALSE(fs::exists(m_dataHome));
}

// Plain files stand where folders must go; this holds even for a user whom permissions do
// not stop.
TEST_F(FileTypeRegistrationTest, UnwritableDataHomeFailsAndKeepsTheOldRegistration) {
    writeText(m_dataHome, "not a folder");
    EXPECT_EQ(registerFrom(m_program), RegistrationResult::Failed);
    EXPECT_EQ(readText(m_dataHome), "not a folder");

    fs::remove(m_dataHome);
    ASSERT_EQ(registerFrom(m_program), RegistrationResult::Written);
    fs::remove_all(m_dataHome / "icons");
    writeText(m_dataHome / "icons", "");
    EXPECT_EQ(registerFrom("/usr/local/bin/qd"), RegistrationResult::Failed);
    // The icon could not be written, so the entry must still name the old program. A new Exec line
    // here would make an incomplete registration look up to date.
    EXPECT_EQ(storedExecLine(), R"(Exec="/opt/qd/bin/qd" %f)");

    // Nothing marks a failed attempt as current: the next start tries again.
    fs::remove(m_dataHome / "icons");
    EXPECT_EQ(registerFrom("/usr/local/bin/qd"), RegistrationResult::Written);
}

TEST_F(FileTypeRegistrationTest, PlantedLinksAreNotFollowed) {
    const fs::path outside = m_temp.path() / "outside";
    writeText(outside, "keep");
    const fs::path applications = m_dataHome / "applications";
    fs::create_directories(applications);
    fs::create_symlink(outside, applications / "qd.desktop");
    // The second link takes the name of the temporary file, which contains the process id. Writing
    // through either link would change the text of the outside file. The name has to match the one
    // the registration uses, or this link tests nothing.
    fs::create_symlink(outside,
                       applications / (".qd.desktop." + std::to_string(getpid()) + ".new"));

    EXPECT_EQ(registerFrom(m_program), RegistrationResult::Written);
    EXPECT_EQ(readText(outside), "keep");
    EXPECT_FALSE(fs::is_symlink(applications / "qd.desktop"));
    EXPECT_EQ(storedExecLine(), R"(Exec="/opt/qd/bin/qd" %f)");
}

TEST_F(FileTypeRegistrationTest, CacheToolsRunOnceSilentlyAndTheirFailureIsIgnored) {
    const fs::path log = m_temp.path() / "tools.log";
    ScopedEnv logVariable("QD_TOOL_LOG", log.string());
    for (const char* tool : {"update-mime-database", "update-desktop-database"}) {
        const fs::path script = m_temp.path() / "bin" / tool;
        // The script logs its own name and arguments, prints to both streams and fails. It uses
        // shell built-ins, so it works although PATH holds nothing but the bin folder. QD_TOOL_LOG
        // reaches it through the inherited environment.
        writeText(script,
                  "#!/bin/sh\n"
                  "echo \"${0##*/} $*\" >> \"$QD_TOOL_LOG\"\n"
                  "echo noise; echo noise >&2\n"
                  "exit 1\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    // GoogleTest captures at the level of file descriptors, so output of child processes would be
    // seen too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const RegistrationResult first = registerFrom(m_program);
    const RegistrationResult second = registerFrom(m_program);
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    EXPECT_EQ(first, RegistrationResult::Written);
    EXPECT_EQ(second, RegistrationResult::Current);
    EXPECT_EQ(printed, "");
    // Two lines after two registrations mean that the second one, which found everything current,
    // started no tool.
    EXPECT_EQ(readText(log), "update-mime-database " + (m_dataHome / "mime").string() + "\n" +
                                 "update-desktop-database " +
                                 (m_dataHome / "applications").string() + "\n");
}

}  // namespace
}  // namespace qd
