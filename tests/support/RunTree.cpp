// run_tree SECONDS COMMAND [ARG...]: runs COMMAND and returns once it and
// every process it started has ended, so that a test script waits for the
// programs it started, and for the programs those started in turn (a battle
// program that the menu program started, the menu program that a battle
// hands back to), without looking for them among the machine's processes.
// It takes in whatever its descendants leave behind when they end (a child
// subreaper), so an orphan is still its own to wait for.
//
// Its exit status is COMMAND's (128 + the signal when a signal ended it).
// When SECONDS pass first, it says so, ends everything still running under
// it (SIGTERM, then SIGKILL three seconds later) and exits with 124. A
// SIGTERM, SIGINT or SIGHUP it gets (a test's time-out) is passed on the same
// way.
//
// run_tree --statuses FILE SECONDS COMMAND [ARG...]: the same, and FILE gets a
// line for every process it waited for, "PID exit CODE" or "PID signal N", so
// that a test can judge how a program ended that was not COMMAND itself (the
// battle program the stand-in menu started and left behind).
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t g_stop = 0;  // the signal that asks to stop, or SIGALRM
std::FILE* g_statuses = nullptr;     // --statuses FILE, or null

// One line per ended process, written at once: the test reads it after the
// tree has ended, however that came about.
void NoteStatus(pid_t pid, int status)
{
    if (g_statuses == nullptr) return;
    if (WIFEXITED(status)) {
        std::fprintf(g_statuses, "%d exit %d\n", static_cast<int>(pid), WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        std::fprintf(g_statuses, "%d signal %d\n", static_cast<int>(pid), WTERMSIG(status));
    }
    std::fflush(g_statuses);
}

void OnSignal(int sig)
{
    g_stop = sig;
}

void Catch(int sig)
{
    struct sigaction a {};
    a.sa_handler = OnSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // no restart: waitpid returns with EINTR
    sigaction(sig, &a, nullptr);
}

// Ends the command's process group, then reaps whatever is left under us.
void EndTree(pid_t group)
{
    kill(-group, SIGTERM);
    g_stop = 0;
    alarm(3);
    for (;;) {
        int s = 0;
        const pid_t p = waitpid(-1, &s, 0);
        if (p > 0) {
            NoteStatus(p, s);
            continue;
        }
        if (errno == ECHILD) return;
        if (errno == EINTR && g_stop == SIGALRM) {
            kill(-group, SIGKILL);
            alarm(0);
            for (;;) {
                int s = 0;
                const pid_t p = waitpid(-1, &s, 0);
                if (p > 0) {
                    NoteStatus(p, s);
                } else if (errno != EINTR) {
                    break;
                }
            }
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--statuses") == 0) {
        g_statuses = std::fopen(argv[2], "ae");  // not left open in the command
        if (g_statuses == nullptr) {
            std::fprintf(stderr, "run_tree: cannot write %s: %s\n", argv[2], std::strerror(errno));
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_tree [--statuses FILE] SECONDS COMMAND [ARG...]\n");
        return 2;
    }
    const long seconds = std::strtol(argv[1], nullptr, 10);
    if (seconds <= 0) {
        std::fprintf(stderr, "run_tree: not a number of seconds: %s\n", argv[1]);
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("run_tree: prctl");
        return 2;
    }
    Catch(SIGALRM);
    Catch(SIGTERM);
    Catch(SIGINT);
    Catch(SIGHUP);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("run_tree: fork");
        return 2;
    }
    if (child == 0) {
        // A group of its own, so that an end by time-out reaches everything
        // the command started.
        setpgid(0, 0);
        signal(SIGALRM, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "run_tree: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    setpgid(child, child);
    alarm(static_cast<unsigned>(seconds));
    int status = 0;
    bool childSeen = false;
    for (;;) {
        if (g_stop == 0) {
            int s = 0;
            const pid_t p = waitpid(-1, &s, 0);
            if (p > 0) NoteStatus(p, s);
            if (p == child) {
                status = s;
                childSeen = true;
                continue;
            }
            if (p > 0) continue;
            if (errno == ECHILD) break;
            if (errno != EINTR) continue;
        }
        const int why = g_stop;
        if (why == 0) continue;
        if (why == SIGALRM) {
            std::fprintf(stderr, "run_tree: %s did not end within %ld s%s; ending what is left\n", argv[2], seconds,
                         childSeen ? " (the programs it started did not)" : "");
        } else {
            std::fprintf(stderr, "run_tree: stopped by signal %d; ending what is left\n", why);
        }
        std::fflush(stderr);
        EndTree(child);
        return why == SIGALRM ? 124 : 128 + why;
    }
    if (!childSeen) return 2;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 2;
}
