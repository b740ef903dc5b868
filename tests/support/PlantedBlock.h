#pragma once
// What a program may find under the name of a shared block at its start,
// planted by a test: a block of another size left by an older or a foreign
// program, free or held by a live one; a folder, which can be neither opened
// nor removed as a block; another user's block. Whatever the test did, the
// planted thing is gone again when the object goes.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zrvtest {

enum class Planted {
    FreeOtherSize,  // left by a program that has ended
    HeldOtherSize,  // a running program's
    Folder,
    OtherUsers,  // can only be made by root
};

inline const char* PlantedName(Planted kind)
{
    switch (kind) {
        case Planted::FreeOtherSize:
            return "a free block of another size";
        case Planted::HeldOtherSize:
            return "a held block of another size";
        case Planted::Folder:
            return "a folder";
        case Planted::OtherUsers:
            return "another user's block";
    }
    return "?";
}

// The kinds this run can make: another user's block needs root.
inline std::vector<Planted> PlantableKinds()
{
    std::vector<Planted> kinds{Planted::FreeOtherSize, Planted::HeldOtherSize, Planted::Folder};
    if (geteuid() == 0) kinds.push_back(Planted::OtherUsers);
    return kinds;
}

class PlantedBlock {
public:
    static constexpr off_t kSize = 4096;
    static constexpr uint32_t kMark = 0xDEADBEEF;
    static constexpr uid_t kOtherUser = 65534;

    PlantedBlock(std::string name, Planted kind) : m_name(std::move(name)), m_kind(kind)
    {
        if (kind == Planted::Folder) {
            m_made = mkdir(Path().c_str(), 0700) == 0;
            return;
        }
        m_fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (m_fd < 0) return;
        m_made = ftruncate(m_fd, kSize) == 0 && pwrite(m_fd, &kMark, sizeof kMark, 0) == sizeof kMark;
        if (kind == Planted::OtherUsers) m_made = m_made && fchown(m_fd, kOtherUser, kOtherUser) == 0;
        // A running program keeps a shared lock for as long as it uses the block.
        if (kind == Planted::HeldOtherSize) {
            m_made = m_made && flock(m_fd, LOCK_SH) == 0;
        } else {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~PlantedBlock()
    {
        if (m_fd >= 0) close(m_fd);
        if (m_kind == Planted::Folder) {
            rmdir(Path().c_str());
        } else if (StillAsPlanted()) {
            shm_unlink(m_name.c_str());
        }
    }
    PlantedBlock(const PlantedBlock&) = delete;
    PlantedBlock& operator=(const PlantedBlock&) = delete;

    bool Made() const { return m_made; }
    // Where the user finds it.
    std::string Path() const { return "/dev/shm" + m_name; }

    // Still there, of the size and with the mark it was planted with.
    bool StillAsPlanted() const
    {
        struct stat st;
        if (stat(Path().c_str(), &st) != 0) return false;
        if (m_kind == Planted::Folder) return S_ISDIR(st.st_mode);
        const int fd = open(Path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        uint32_t mark = 0;
        const bool same =
            st.st_size == kSize && pread(fd, &mark, sizeof mark, 0) == sizeof mark && mark == kMark;
        close(fd);
        return same;
    }

private:
    std::string m_name;
    Planted m_kind;
    int m_fd = -1;
    bool m_made = false;
};

// The names in /dev/shm that end with suffix: what a test left behind.
inline std::vector<std::string> ShmLeftWithSuffix(const std::string& suffix)
{
    std::vector<std::string> left;
    if (DIR* d = opendir("/dev/shm")) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                left.push_back(n);
        }
        closedir(d);
    }
    return left;
}

}  // namespace zrvtest
