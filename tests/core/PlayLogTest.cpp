#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/PlayLog.h"

// A program names itself once, so each run of the log is a child process of
// its own.

namespace fs = std::filesystem;

namespace {

class PlayLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("velmorath-playlog-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        battleLog = (dir / "play.txt").string();
        menuLog = (dir / "menu.txt").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs body in a child whose variables are these; the child's exit code.
    static int InChild(const std::string& playLog, const std::string& menuLog, const std::function<int()>& body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("VELMORATH_PLAY_LOG", playLog.c_str(), 1);
            setenv("VELMORATH_MENU_LOG", menuLog.c_str(), 1);
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::vector<std::string> Lines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir;
    std::string battleLog, menuLog;
};

// The program's name picks its variable; without a name, with a name of no
// log, or with the variable empty, nothing is written. A second name
// changes nothing.
TEST_F(PlayLogTest, TheProgramsNamePicksItsLog)
{
    struct Case {
        const char* what;
        std::vector<const char*> names;  // in the order the program gives them
        bool emptyVariables;
        bool toBattleLog, toMenuLog;
    };
    const Case cases[] = {
        {"the battle program", {"ZRVGame"}, false, true, false},
        {"the menu program", {"ZRVMenu"}, false, false, true},
        {"named twice", {"ZRVMenu", "ZRVGame"}, false, false, true},
        {"never named", {}, false, false, false},
        {"a program with no log", {"ZRVReal"}, false, false, false},
        {"the variables empty", {"ZRVGame"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(battleLog);
        fs::remove(menuLog);
        const bool logged = c.toBattleLog || c.toMenuLog;
        const std::string expectedFile = c.toBattleLog ? battleLog : c.toMenuLog ? menuLog : "";
        const int code = InChild(c.emptyVariables ? "" : battleLog, c.emptyVariables ? "" : menuLog, [&] {
            for (const char* name : c.names) platform::StartPlayLog(name);
            platform::PlayLog("step one");
            platform::PlayLogSjis("部隊表");  // CP932 in, UTF-8 out
            return (platform::PlayLogEnabled() == logged ? 0 : 1) | (platform::PlayLogFile() == expectedFile ? 0 : 2);
        });
        EXPECT_EQ(code, 0) << "1: PlayLogEnabled wrong, 2: PlayLogFile wrong";
        const std::vector<std::string> expected = {"step one", u8"部隊表"};
        EXPECT_EQ(Lines(battleLog), c.toBattleLog ? expected : std::vector<std::string>{});
        EXPECT_EQ(Lines(menuLog), c.toMenuLog ? expected : std::vector<std::string>{});
        EXPECT_EQ(fs::exists(battleLog), c.toBattleLog);
        EXPECT_EQ(fs::exists(menuLog), c.toMenuLog);
    }
}

// A line of parts reads as the parts written one after the other: numbers
// in decimal, CP932 text in UTF-8. Without a log nothing is written.
TEST_F(PlayLogTest, ALineOfPartsJoinsTextAndNumbers)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "a log open" : "no log");
        fs::remove(menuLog);
        const int code = InChild("", open ? menuLog : "", [] {
            platform::StartPlayLog("ZRVMenu");
            const std::string name = "unit";
            platform::PlayLogLine("spec window ", 3, " shown");
            platform::PlayLogLine(name, " ", -12, " of ", 250u, " [", platform::SjisPart{"部隊表"}, "]");
            platform::PlayLogLine(std::string("hand-back ") + "done");
            return 0;
        });
        EXPECT_EQ(code, 0);
        const std::vector<std::string> expected = {"spec window 3 shown", u8"unit -12 of 250 [部隊表]",
                                                   "hand-back done"};
        EXPECT_EQ(Lines(menuLog), open ? expected : std::vector<std::string>{});
    }
}

// A run starts the programs again on one log, and a menu program started by
// the battle program writes while the first one still does: the log is
// appended to, and lines longer than a stream's buffer still land whole.
TEST_F(PlayLogTest, ProgramsAppendingToOneLogKeepTheirLinesWhole)
{
    std::ofstream(menuLog) << "from an earlier run\n";
    constexpr int kLines = 200;
    constexpr size_t kLength = 9000;
    std::vector<pid_t> writers;
    for (char letter : {'a', 'b', 'c'}) {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("VELMORATH_MENU_LOG", menuLog.c_str(), 1);
            platform::StartPlayLog("ZRVMenu");
            const std::string line(kLength, letter);
            for (int i = 0; i < kLines; ++i) platform::PlayLog(line);
            _exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) waitpid(pid, nullptr, 0);

    const std::vector<std::string> lines = Lines(menuLog);
    ASSERT_EQ(lines.size(), 1u + 3 * kLines);
    EXPECT_EQ(lines[0], "from an earlier run");
    for (size_t i = 1; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), kLength) << "line " << i;
        ASSERT_EQ(lines[i].find_first_not_of(lines[i][0]), std::string::npos) << "line " << i << " is mixed";
    }
}

}  // namespace
