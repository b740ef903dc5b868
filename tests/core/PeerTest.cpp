/*
 * Exercises the platform layer's cross-process pieces: named shared blocks that count their
 * holders, per-program lock files, requests sent to a listening program, and spawning of child
 * programs. SetUp points the runtime folder at a temporary folder named after this process and
 * adds a per-process suffix to block names, so separate test processes never share a block or
 * lock. It then removes anything a crashed run left. TearDown unlinks the block and resets both
 * overrides, so later tests see the defaults again.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/core/PeerLink.h"
#include "platform/core/Process.h"
#include "platform/core/Runtime.h"
#include "platform/core/SharedBlock.h"

namespace fs = std::filesystem;
using platform::SharedBlock;

namespace {

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("velmorath-run-" + std::to_string(getpid()));
        // Clears a folder a previous process with the same pid may have left behind.
        fs::remove_all(dir);
        platform::SetRuntimeFolderForTests(dir.string());
        platform::SetSharedNameSuffixForTests(".t" + std::to_string(getpid()));
        // Taken only after the suffix is set, because the block name includes that suffix.
        name = platform::SharedBlockName("TestBlock");
        // A leftover block would make the tests' Create fail, since a second create never replaces
        // an existing block.
        shm_unlink(name.c_str());
    }
    void TearDown() override
    {
        shm_unlink(name.c_str());
        platform::SetRuntimeFolderForTests("");
        platform::SetSharedNameSuffixForTests("");
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string name;
};

TEST_F(PeerTest, BlockNamesArePerUser)
{
    // The expected form is a slash, the base name, the user id, then the test suffix.
    EXPECT_EQ(name, "/TestBlock." + std::to_string(getuid()) + ".t" + std::to_string(getpid()));
}

TEST_F(PeerTest, OnlyTheLastHolderRemovesTheBlock)
{
    SharedBlock first;
    ASSERT_TRUE(first.Create(name, 4096));
    ASSERT_TRUE(first.Hold());
    SharedBlock second;
    // Passing true asks for a block that someone holds; first's Hold call satisfies that.
    ASSERT_EQ(second.OpenExisting(name, 4096, true), SharedBlock::OpenResult::Ok);

    // Returns false because second still has the block open, and first is closed anyway.
    EXPECT_FALSE(first.CloseAndUnlinkIfLast());
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(SharedBlock::Exists(name));
    EXPECT_TRUE(second.CloseAndUnlinkIfLast());
    EXPECT_FALSE(SharedBlock::Exists(name));
    // A second call after the block is gone also reports false.
    EXPECT_FALSE(second.CloseAndUnlinkIfLast());  // nothing left to let go of
}

TEST_F(PeerTest, CreatedBlockIsZeroedAndCopiesInAndOut)
{
    SharedBlock a;
    ASSERT_TRUE(a.Create(name, 388460));
    ASSERT_TRUE(a.Hold());
    // The preset 7 shows that the read really stored a value.
    uint32_t w = 7;
    // 388456 is the size minus 4, so this reads the block's last four bytes.
    ASSERT_TRUE(a.ReadU32(388456, w));
    EXPECT_EQ(w, 0u);
    EXPECT_TRUE(a.WriteU32(0, 1));
    const char text[] = "C:\\x";
    EXPECT_TRUE(a.Write(5000, text, sizeof text));

    SharedBlock b;
    ASSERT_EQ(b.OpenExisting(name, 388460, true), SharedBlock::OpenResult::Ok);
    ASSERT_TRUE(b.ReadU32(0, w));
    EXPECT_EQ(w, 1u);
    char back[sizeof text];
    ASSERT_TRUE(b.Read(5000, back, sizeof back));
    EXPECT_STREQ(back, text);

    // Ranges past the end are refused, not clipped.
    EXPECT_FALSE(b.Read(388457, back, 4));
    // An offset of SIZE_MAX plus 2 bytes would wrap around; it must be refused, not wrapped.
    EXPECT_FALSE(b.Write(static_cast<size_t>(-1), text, 2));
    // A zero-length read exactly at the end lies inside the range.
    EXPECT_TRUE(b.Read(388460, back, 0));

    SharedBlock c;
    EXPECT_FALSE(c.Create(name, 388460)) << "a second create must not replace a live block";
}

TEST_F(PeerTest, OpenRefusesForeignAndAbandonedBlocks)
{
    SharedBlock none;
    EXPECT_EQ(none.OpenExisting(name, 100, true), SharedBlock::OpenResult::Missing);
    {
        SharedBlock a;
        ASSERT_TRUE(a.Create(name, 100));
        // Created but nobody holds it: a crash left it.
        SharedBlock b;
        // With true, a block that nobody has held is reported Unheld; with false it opens.
        EXPECT_EQ(b.OpenExisting(name, 100, true), SharedBlock::OpenResult::Unheld);
        EXPECT_EQ(b.OpenExisting(name, 100, false), SharedBlock::OpenResult::Ok);
        // b's open mapping counts as another holder until b closes.
        EXPECT_TRUE(a.HasOtherHolder());
        b.Close();
        EXPECT_FALSE(a.HasOtherHolder());
        // A size that does not match is reported as WrongSize even without the held requirement.
        EXPECT_EQ(b.OpenExisting(name, 64, false), SharedBlock::OpenResult::WrongSize);
        ASSERT_TRUE(a.Hold());
        EXPECT_EQ(b.OpenExisting(name, 100, true), SharedBlock::OpenResult::Ok);
    }
    // Both closed: the block stays until unlinked, held by nobody.
    EXPECT_TRUE(SharedBlock::Exists(name));
    SharedBlock d;
    // a's hold ended with its scope, so the surviving block is unheld again.
    EXPECT_EQ(d.OpenExisting(name, 100, true), SharedBlock::OpenResult::Unheld);
    // Opened without the held requirement so that Unlink can remove it.
    d.OpenExisting(name, 100, false);
    d.Unlink();
    EXPECT_FALSE(SharedBlock::Exists(name));
}

TEST_F(PeerTest, LockStandsForARunningProgram)
{
    EXPECT_FALSE(platform::ProgramLock::IsRunning("ZRVMenu"));
    // Content much longer than any pid string, so the later Acquire must shorten the file.
    std::ofstream(platform::LockPath("ZRVMenu")) << "4294967295999\n";
    // A lock file that no one holds does not count as running.
    EXPECT_FALSE(platform::ProgramLock::IsRunning("ZRVMenu"));
    platform::ProgramLock lock;
    ASSERT_TRUE(lock.Acquire("ZRVMenu"));
    EXPECT_TRUE(platform::ProgramLock::IsRunning("ZRVMenu"));
    platform::ProgramLock second;
    // A second taker is refused even inside the same process.
    EXPECT_FALSE(second.Acquire("ZRVMenu"));
    EXPECT_FALSE(platform::ProgramLock::IsRunning("ZRVGame"));
    // The lock file names its holder, also over what an earlier, longer
    // holder wrote, and a refused second taker leaves it so.
    std::ifstream note(platform::LockPath("ZRVMenu"));
    std::string holder;
    std::getline(note, holder);
    EXPECT_EQ(holder, std::to_string(getpid()));
    // EOF right after the pid shows that none of the earlier, longer content remains.
    EXPECT_TRUE(note.get() == EOF);
    lock.Release();
    EXPECT_FALSE(platform::ProgramLock::IsRunning("ZRVMenu"));
}

TEST_F(PeerTest, LockIsNotInheritedByChildren)
{
    platform::ProgramLock lock;
    ASSERT_TRUE(lock.Acquire("ZRVGame"));
    // A child that outlives us must not keep the lock.
    auto r = platform::Spawn("/bin/sleep", {}, {"5"});
    ASSERT_TRUE(platform::ProgramLock::IsRunning("ZRVGame"));
    ASSERT_TRUE(r.ok);
    lock.Release();
    // The lock is released even though the child is still running.
    EXPECT_FALSE(platform::ProgramLock::IsRunning("ZRVGame"));
    // Kills the sleeping child and reaps it.
    kill(r.pid, SIGKILL);
    waitpid(r.pid, nullptr, 0);
}

TEST_F(PeerTest, RequestsReachTheListenerAndAreAnswered)
{
    // got is guarded because the callback may run off the test thread; it is compared only after
    // Stop.
    std::mutex m;
    std::vector<std::string> got;
    platform::ProgramLock lock;
    ASSERT_TRUE(lock.Acquire("ZRVMenu"));
    platform::RequestListener listener;
    ASSERT_TRUE(listener.Start("ZRVMenu", [&](const std::string& r) {
        std::lock_guard<std::mutex> g(m);
        got.push_back(r);
    }));
    EXPECT_TRUE(platform::SendRequest("ZRVMenu", "raise"));
    EXPECT_TRUE(platform::SendRequest("ZRVMenu", "close"));
    // This request is refused and never reaches the callback, as the comparison below shows.
    EXPECT_FALSE(platform::SendRequest("ZRVMenu", "format c:", std::chrono::milliseconds(500)));
    listener.Stop();
    EXPECT_EQ(got, (std::vector<std::string>{"raise", "close"}));
    // After Stop no one answers, so the send fails within its timeout.
    EXPECT_FALSE(platform::SendRequest("ZRVMenu", "close", std::chrono::milliseconds(200)));
}

TEST_F(PeerTest, SpawnReportsMissingProgramsAndWaitsForFinishedOnes)
{
    // The folder is empty, so the program does not exist and a reason is reported.
    auto missing = platform::Spawn((dir / "ZRVMenu").string());
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.Reason().empty());
    EXPECT_FALSE(platform::Spawn("relative/path").ok);

    int polls = 0;
    // SpawnAndWait returns the child's exit code (0, then 1), or -1 for a missing program; the
    // poll callback may be null.
    EXPECT_EQ(platform::SpawnAndWait("/bin/true", std::chrono::milliseconds(5), [&] { ++polls; }), 0);
    EXPECT_EQ(platform::SpawnAndWait("/bin/false", std::chrono::milliseconds(5), [&] { ++polls; }), 1);
    EXPECT_EQ(platform::SpawnAndWait((dir / "ZRVReal").string(), std::chrono::milliseconds(5), nullptr), -1);

    auto r = platform::Spawn("/bin/true");
    ASSERT_TRUE(r.ok);
    int status = -1;
    // Spawn does not reap its child, so the test waits for it here.
    EXPECT_EQ(waitpid(r.pid, &status, 0), r.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
