/*
 * Finds, checks and opens the program's shared modules and looks up their exports.
 * OpenProgramModule builds the list of folders to search, validates the first existing candidate
 * with CheckElfFile, and only then hands it to dlopen. ModuleExport is then used on the handle it
 * returns.
 */
#include "platform/core/Modules.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// readlink does not end the text with a null, so the length it returns builds the string.
// "/opt/game/prog" gives "/opt/game/"; a path with no '/' gives an empty string, since npos + 1 is
// 0, and OpenProgramModule skips empty folders.
std::string ExeFolderNative()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

bool CheckElfFile(const std::string& nativePath, std::string* why)
{
    auto fail = [&](const std::string& s) {
        if (why) *why = nativePath + ": " + s;
        return false;
    };
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    // Closes fd on every return below, including each fail.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a file");
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // Compares length with size - offset instead of adding them, so huge header values cannot
    // wrap: size 100, offset 90, length 16 fails at 16 > 10 without reading. A short pread also
    // fails.
    auto readAt = [&](uint64_t offset, void* out, size_t length) {
        return offset <= size && length <= size - offset &&
               ::pread(fd, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
    };
    Elf64_Ehdr eh;
    if (!readAt(0, &eh, sizeof eh)) return fail("shorter than an ELF header");
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return fail("not an ELF file");
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN)
        return fail("not a 64-bit little-endian shared library");
#if defined(__x86_64__)
    if (eh.e_machine != EM_X86_64) return fail("built for another machine");
#elif defined(__aarch64__)
    if (eh.e_machine != EM_AARCH64) return fail("built for another machine");
#endif
    // The headers are read as one Elf64_Phdr array, which needs each entry to have exactly that
    // size.
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0) return fail("no program headers");
    std::vector<Elf64_Phdr> phs(eh.e_phnum);
    if (!readAt(eh.e_phoff, phs.data(), phs.size() * sizeof(Elf64_Phdr))) return fail("program headers cut off");
    bool anyLoad = false;
    for (const Elf64_Phdr& ph : phs) {
        if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC) continue;
        anyLoad = anyLoad || ph.p_type == PT_LOAD;
        // Same wrap-free bound as readAt; the sum in the message is only printed.
        if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset)
            return fail("cut off inside a loaded segment (" + std::to_string(size) + " bytes, a segment needs " +
                        std::to_string(ph.p_offset + ph.p_filesz) + ")");
        if (ph.p_type == PT_LOAD && ph.p_filesz > ph.p_memsz) return fail("a segment larger on file than in memory");
    }
    if (!anyLoad) return fail("no loaded segment");
    return true;
}

void* OpenProgramModule(std::string_view fileName, std::string* why)
{
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("VELMORATH_MODULE_DIR"); dir != nullptr && *dir != '\0') {
        folders.emplace_back(dir);
    } else {
        folders.push_back(ExeFolderNative());
#ifdef VELMORATH_BUILD_MODULE_DIR
        folders.emplace_back(VELMORATH_BUILD_MODULE_DIR);
#endif
    }
    std::string first;
    for (std::string folder : folders) {
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        const std::string path = folder + std::string(fileName);
        std::string failure;
        // A missing file only moves on to the next folder, keeping the first reason; a file that
        // exists but fails the check or dlopen ends the search with that reason.
        if (access(path.c_str(), F_OK) != 0) {
            if (first.empty()) first = path + ": " + std::strerror(errno);
            continue;
        }
        if (!CheckElfFile(path, &failure)) {
            if (why) *why = failure;
            return nullptr;
        }
        // RTLD_NOW resolves every symbol now, so missing libraries fail here rather than at a
        // later call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* e = dlerror();
            if (why) *why = e ? e : path + ": cannot be loaded";
            return nullptr;
        }
        return handle;
    }
    if (why) *why = first.empty() ? std::string(fileName) + ": no folder to look in" : first;
    return nullptr;
}

void* ModuleExport(void* module, const char* name, std::string* why)
{
    void* p = module != nullptr ? dlsym(module, name) : nullptr;
    if (p == nullptr && why) *why = std::string("missing export ") + name;
    return p;
}

}  // namespace platform
