/*
 * Starts other programs and optionally waits for them. Spawn merges the inherited environment with
 * caller entries, builds argv from the absolute path, and calls posix_spawn without waiting.
 * SpawnAndWait spawns with no extras and polls waitpid without blocking, calling the caller's hook
 * between sleeps. When its time limit runs out, it passes the child to EndChild, which sends
 * SIGTERM, waits up to 3 s, then sends SIGKILL and reaps the child either way.
 */
#include "platform/core/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::string SpawnResult::Reason() const
{
    return ok ? std::string() : std::string(std::strerror(error));
}

SpawnResult Spawn(const std::string& nativePath, const std::vector<std::string>& extraEnv,
                  const std::vector<std::string>& args)
{
    SpawnResult r;
    // Relative paths are refused with EINVAL, so neither PATH nor the working folder can decide
    // which program runs.
    if (nativePath.empty() || nativePath[0] != '/') {
        r.error = EINVAL;
        return r;
    }
    // posix_spawn may report a missing program only from the child, as exit
    // code 127; check first so the caller can say why.
    if (access(nativePath.c_str(), X_OK) != 0) {
        r.error = errno;
        return r;
    }
    std::vector<std::string> envStore;
    // An inherited entry is dropped when extraEnv has an entry with the same name, and the extras
    // are appended afterwards. With HOME=/x inherited and extraEnv {"HOME=/y"}, only HOME=/y
    // reaches the child.
    for (char** e = environ; e && *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extraEnv) {
            if (x.substr(0, x.find('=')) == key) replaced = true;
        }
        if (!replaced) envStore.push_back(entry);
    }
    for (const std::string& x : extraEnv) envStore.push_back(x);
    std::vector<char*> envp;
    // envp and argv point into envStore and argStore, which must stay unchanged until posix_spawn
    // returns.
    for (std::string& s : envStore) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStore;
    argStore.push_back(nativePath);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number rather than setting errno, so rc is stored as the
    // error.
    int rc = posix_spawn(&pid, nativePath.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (rc != 0) {
        r.error = rc;
        return r;
    }
    r.ok = true;
    r.pid = pid;
    return r;
}

namespace {

// Asks pid to end, kills it when it has not within the grace time, and
// collects it.
void EndChild(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        pid_t w = waitpid(pid, nullptr, WNOHANG);
        // A reaped child, or any waitpid error other than EINTR, means there is nothing left to
        // collect.
        if (w == pid || (w < 0 && errno != EINTR)) return;
        if (std::chrono::steady_clock::now() >= killAt) {
            kill(pid, SIGKILL);
            // The blocking wait is retried after EINTR so that the killed child is always reaped.
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

int SpawnAndWait(const std::string& nativePath, std::chrono::milliseconds interval,
                 const std::function<void()>& poll, std::chrono::milliseconds limit)
{
    SpawnResult r = Spawn(nativePath);
    if (!r.ok) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        pid_t w = waitpid(r.pid, &status, WNOHANG);
        // A child ended by a signal reports 128 plus the signal number, as shells do; SIGKILL (9)
        // gives 137.
        if (w == r.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (w < 0 && errno != EINTR) return -1;
        const auto waited = std::chrono::steady_clock::now() - start;
        // A limit of zero means no limit.
        if (limit > limit.zero() && waited >= limit) {
            EndChild(r.pid);
            return kSpawnTimedOut;
        }
        if (poll) poll();
        auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        // The sleep is shortened so the limit check lands right on the limit. With interval 100
        // ms, limit 250 ms and 200 ms waited, the sleep is 50 ms.
        if (limit > limit.zero()) step = std::min(step, limit - waited);
        std::this_thread::sleep_for(step);
    }
}

}  // namespace platform
