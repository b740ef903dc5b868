/*
 * Tells whether a program is running and lets another process send it requests. LockPath and
 * SocketPath both come from RuntimeFolder; when that folder is empty, every lock, listen and send
 * call fails. ProgramLock keeps an exclusive flock for as long as its descriptor is open.
 * IsRunning tests for a holder with a non-blocking shared lock, and WaitUntilEnded repeats that
 * test. RequestListener binds a Unix stream socket, and its thread serves one connection at a
 * time, answering "ok" to "close" and "raise". A self-pipe wakes that thread when it must stop.
 * SendRequest is the client side.
 */
#include "platform/core/PeerLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Runtime.h"

namespace platform {
namespace {

// A path of sizeof sun_path bytes or more is refused, because the zeroed array must keep a
// terminating byte after the copied path.
bool FillAddress(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// Reads one line (without its '\n') with a deadline; false on timeout or error.
bool ReadLine(int fd, std::string& line, std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    // Lines of up to 63 bytes are accepted; a 64th byte without a newline ends the loop with
    // false, so a peer that never sends '\n' cannot make the string grow.
    while (line.size() < 64) {
        // The time left is worked out again before each byte, so the deadline bounds the whole
        // line and not each byte.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char c;
        // Bytes are read one at a time so that nothing after the newline is taken from the socket.
        ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

bool WriteAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string LockPath(const std::string& program)
{
    std::string dir = RuntimeFolder();
    return dir.empty() ? std::string() : dir + program + ".lock";
}

std::string SocketPath(const std::string& program)
{
    std::string dir = RuntimeFolder();
    return dir.empty() ? std::string() : dir + program + ".sock";
}

ProgramLock::~ProgramLock()
{
    Release();
}

bool ProgramLock::Acquire(const std::string& program)
{
    // Releasing first means a second Acquire on the same object closes the earlier descriptor
    // instead of leaking it.
    Release();
    std::string path = LockPath(program);
    if (path.empty()) return false;
    // O_CLOEXEC: a child must not inherit the lock and keep us looking alive.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // LOCK_NB makes the call fail at once when another process holds the lock, instead of
    // blocking.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // The file is truncated before the pid is written, so a shorter number cannot leave digits of
    // an older, longer one behind.
    if (ftruncate(fd, 0) == 0) {
        // Only a note for others: the lock stands whether it was written.
        [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    m_fd = fd;
    return true;
}

void ProgramLock::Release()
{
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool ProgramLock::IsRunning(const std::string& program)
{
    std::string path = LockPath(program);
    if (path.empty()) return false;
    // The file is opened read-only and without O_CREAT, so probing never creates a lock file.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;  // never ran here
    bool running = false;
    // A shared lock conflicts only with an exclusive one, so EWOULDBLOCK means a holder exists;
    // any other failure counts as not running.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        running = errno == EWOULDBLOCK;
    } else {
        flock(fd, LOCK_UN);
    }
    close(fd);
    return running;
}

bool ProgramLock::WaitUntilEnded(const std::string& program, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With a limit of zero the lock is tested once, and the call returns false if it is held.
    while (IsRunning(program)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

RequestListener::~RequestListener()
{
    Stop();
}

bool RequestListener::Start(const std::string& program, Handler handler)
{
    Stop();
    m_path = SocketPath(program);
    sockaddr_un addr;
    if (!FillAddress(m_path, addr)) return false;
    // bind fails when the socket file already exists, so any stale file must be gone first.
    unlink(m_path.c_str());  // left by an earlier run; we hold the lock now
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return false;
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_fd, 4) != 0 ||
        pipe2(m_wake, O_CLOEXEC) != 0) {
        Stop();
        return false;
    }
    m_handler = std::move(handler);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void RequestListener::Stop()
{
    // The wake byte is written and the thread joined before the socket is closed, so the thread
    // never polls a closed descriptor.
    if (m_thread.joinable()) {
        char c = 'q';
        (void)!write(m_wake[1], &c, 1);
        m_thread.join();
    }
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path.c_str());
    }
    for (int& w : m_wake) {
        if (w >= 0) close(w);
        w = -1;
    }
    m_fd = -1;
}

void RequestListener::Run()
{
    for (;;) {
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int r = poll(p, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        // The wake pipe is checked before the socket, so a connection still waiting when Stop is
        // called gets no answer.
        if (r < 0 || (p[1].revents & POLLIN)) return;
        if (!(p[0].revents & POLLIN)) continue;
        int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        std::string line;
        // Each connection is served on this thread with a 2 s deadline, so a slow client holds up
        // the next one. Any other line is closed without an answer, which makes SendRequest return
        // false.
        if (ReadLine(c, line, std::chrono::steady_clock::now() + std::chrono::seconds(2)) &&
            (line == "close" || line == "raise")) {
            // The handler runs on the listener thread, and "ok" is sent only after it returns.
            if (m_handler) m_handler(line);
            WriteAll(c, "ok\n");
        }
        close(c);
    }
}

bool SendRequest(const std::string& program, const std::string& request, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    sockaddr_un addr;
    if (!FillAddress(SocketPath(program), addr)) return false;
    for (;;) {
        // A new socket is made for each attempt.
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            std::string answer;
            // One deadline covers both the retries and the wait for the answer. With a 5000 ms
            // timeout and 4 s spent retrying, 1 s is left for the reply.
            bool ok = WriteAll(fd, request + "\n") && ReadLine(fd, answer, deadline) && answer == "ok";
            close(fd);
            return ok;
        }
        close(fd);
        // The peer may hold its lock but not listen yet: try again shortly.
        if (std::chrono::steady_clock::now() + std::chrono::milliseconds(50) >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace platform
