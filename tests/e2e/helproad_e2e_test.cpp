// The help road as a user walks it: the four programs installed into one
// folder on PATH, a front-end started from there with our own command
// interpreter (no COMSPEC), Help, the documentation button, the help viewer
// on the primary screen with its document, Esc, and the forms back with the
// focus on Exit Help.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/keys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using e2e::Terminal;

// `cmake --install` of this build into `prefix`; true when it succeeded.
bool install_into(const fs::path& prefix) {
    std::vector<std::string> args = {SEVENQ_CMAKE, "--install", SEVENQ_BUILD_DIR, "--prefix", prefix.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first line of the help document a viewer carries.
std::string first_document_line(const std::string& viewer) {
    std::ifstream in(fs::path(__FILE__).parent_path() / "../../packaging/docs" / (viewer + ".TXT"), std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Row and column of the first place where `text` shows, or {-1, -1}.
std::pair<int, int> find_on_screen(const Terminal& t, const std::string& text) {
    for (int r = 0; r < t.rows(); ++r) {
        const std::size_t c = t.row_bytes(r).find(text);
        if (c != std::string::npos) return {r, static_cast<int>(c)};
    }
    return {-1, -1};
}

struct Road {
    const char* shell;
    const char* main_title;   // shown on the main form only
    const char* docs_button;  // the help form's documentation button as shown
    char docs_access;         // its access key; 0: it has none and is clicked
    const char* viewer;
    const char* viewer_title; // on the viewer's status line
    char quit_access;         // the main form's Cancel or Exit button
};

const Road kRoads[] = {
    {"7QGSHELL", "7QGUI Shell Version 1.0", "7Q GUI Shell docs", 0, "7QG1HLP", "7Q BRAMLOCK Shell 1.0 Docs", 'A'},
    {"7QFSHELL", "7QF Shell 1.2 for 7Q ver 3.0", "Read 7QF Shell docs", 'E', "7QF12HLP", "7QF Shell 1.2 Docs", 'X'},
};

// Test names show the shell, not the record's bytes.
void PrintTo(const Road& road, std::ostream* os) { *os << road.shell; }

class HelpRoadE2E : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        dir_ = e2e::make_temp_dir();
        fs::create_directory(dir_ / "work");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The user's start: the install folder first on PATH, an empty working
    // folder, no COMSPEC, so our interpreter searches for the help program.
    e2e::Launch from_install(const std::string& program) const {
        const fs::path bin = dir_ / "bin";
        const char* path = std::getenv("PATH");
        e2e::Launch l;
        l.program = (bin / program).string();
        l.env = {{"PATH", bin.string() + (path ? std::string(":") + path : std::string())}};
        l.unset = {"COMSPEC", "TAVI", "SEVENQ_MOUSE", "SEVENQ_ADAPTER", "SEVENQ_CURRENT_DRIVE", "SEVENQ_DRIVE_C"};
        l.cwd = (dir_ / "work").string();
        return l;
    }

    fs::path dir_;
};

TEST_P(HelpRoadE2E, HelpViewerFromTheHelpFormAndBack) {
    const Road& road = GetParam();
    ASSERT_TRUE(install_into(dir_));
    for (const char* p : {"7QGSHELL", "7QFSHELL", "7QF12HLP", "7QG1HLP"}) ASSERT_TRUE(fs::exists(dir_ / "bin" / p)) << p;

    Terminal t(from_install(road.shell));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_text(road.main_title)) << t.screen_text();
    t.send(keys::alt('P'));
    ASSERT_TRUE(t.wait_text("Exit Help")) << t.screen_text();
    ASSERT_TRUE(t.wait_text(road.docs_button)) << t.screen_text();

    if (road.docs_access) {
        t.send(keys::alt(road.docs_access));
    } else {
        const auto [row, col] = find_on_screen(t, road.docs_button);
        t.send(keys::click(row, col));
    }

    // The viewer's first screen, with the document, on the primary screen.
    const std::string first_line = first_document_line(road.viewer);
    ASSERT_FALSE(first_line.empty());
    ASSERT_TRUE(t.wait_for([&] {
        return !t.alt_screen() && rtrim(t.row_bytes(1)) == first_line &&
               t.row_text(t.rows() - 1).find(road.viewer_title) != std::string::npos;
    })) << t.screen_text();

    // Esc ends the viewer; the forms come back with the help form on top.
    t.send(keys::esc());
    ASSERT_TRUE(t.wait_for([&] { return t.alt_screen() && find_on_screen(t, "Exit Help").first >= 0; }))
        << t.screen_text();
    ASSERT_TRUE(t.wait_text(road.docs_button)) << t.screen_text();

    // The space presses the button with the focus: Exit Help unloads the
    // help form and leaves the main form alone.
    t.send(" ");
    ASSERT_TRUE(t.wait_for([&] { return find_on_screen(t, "Exit Help").first < 0; })) << t.screen_text();
    EXPECT_TRUE(t.alt_screen());
    EXPECT_TRUE(t.wait_text(road.main_title)) << t.screen_text();

    t.send(keys::alt(road.quit_access));
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(e2e::modes_not_given_back(t), "");
}

INSTANTIATE_TEST_SUITE_P(BothShells, HelpRoadE2E, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& road) { return std::string(road.param.shell); });

}  // namespace
