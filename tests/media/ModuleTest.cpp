// The movie decoder and the sound device are modules of the program folder,
// opened the first time they are needed. A module that is missing, cut off
// or no library at all is said on stderr and leaves the program without
// movies or sound; it never takes the program down.
#include <gtest/gtest.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/ModuleAudio.h"
#include "platform/core/Modules.h"
#include "platform/media/MovieDecoder.h"

namespace {

namespace fs = std::filesystem;

fs::path StageDir()
{
    const char* s = std::getenv("VELMORATH_STAGE_DIR");
    return s != nullptr ? fs::path(s) : fs::path();
}

// A folder the modules are looked for in (and only there) while it lives.
class ModuleFolder {
public:
    explicit ModuleFolder(const std::string& name)
        : m_dir(fs::temp_directory_path() / ("velmorath-modules-" + name + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ::setenv("VELMORATH_MODULE_DIR", m_dir.c_str(), 1);
    }
    ~ModuleFolder()
    {
        ::unsetenv("VELMORATH_MODULE_DIR");
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // The built module cut inside its loaded part (part of its loaded
    // length; the debugging sections after it are not mapped), or after
    // bytes bytes.
    void PutCut(std::string_view name, double part, size_t bytes = 0) const
    {
        std::ifstream in(StageDir() / std::string(name), std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(data.size(), sizeof(Elf64_Ehdr));
        if (bytes == 0) {
            Elf64_Ehdr eh;
            std::memcpy(&eh, data.data(), sizeof eh);
            uint64_t loaded = 0;
            for (int i = 0; i < eh.e_phnum; ++i) {
                Elf64_Phdr ph;
                std::memcpy(&ph, data.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
                if (ph.p_type == PT_LOAD) loaded = std::max<uint64_t>(loaded, ph.p_offset + ph.p_filesz);
            }
            bytes = static_cast<size_t>(static_cast<double>(loaded) * part);
        }
        std::ofstream out(m_dir / std::string(name), std::ios::binary);
        out.write(data.data(), static_cast<std::streamsize>(std::min(bytes, data.size())));
    }
    void PutText(std::string_view name) const
    {
        std::ofstream out(m_dir / std::string(name));
        for (int i = 0; i < 20; ++i) out << "not a library\n";
    }

private:
    fs::path m_dir;
};

}  // namespace

TEST(ProgramModules, WithoutTheMovieModuleNoMovieOpensAndTheReasonIsGiven)
{
    ModuleFolder folder("nomovie");
    testing::internal::CaptureStderr();
    std::string why;
    EXPECT_EQ(platform::media::MovieDecoder::OpenBytes(std::vector<uint8_t>(64, 0), &why), nullptr);
    EXPECT_NE(why.find("movie module"), std::string::npos) << why;
    EXPECT_NE(why.find(std::string(platform::kMovieModuleFile)), std::string::npos) << why;
    // Asked again: the same answer, and the reason is said only once.
    std::string again;
    EXPECT_EQ(platform::media::MovieDecoder::Open("nothing.mpg", &again), nullptr);
    EXPECT_EQ(again, why);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("movies are not shown"), std::string::npos) << said;
    EXPECT_EQ(said.find("movies are not shown"), said.rfind("movies are not shown")) << said;
}

TEST(ProgramModules, AMissingCutOrForeignSoundModuleLeavesTheGameSilent)
{
    const struct {
        const char* name;
        void (*put)(const ModuleFolder&);
        const char* reason;
    } cases[] = {
        {"missing", [](const ModuleFolder&) {}, "No such file"},
        {"cut", [](const ModuleFolder& f) { f.PutCut(platform::kSoundModuleFile, 0.6); }, "cut off"},
        {"header", [](const ModuleFolder& f) { f.PutCut(platform::kSoundModuleFile, 0, 40); }, "shorter than an ELF header"},
        {"text", [](const ModuleFolder& f) { f.PutText(platform::kSoundModuleFile); }, "not an ELF file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFolder folder(c.name);
        c.put(folder);
        testing::internal::CaptureStderr();
        for (bool loadNow : {true, false}) {
            auto audio = platform::CreateModuleAudioBackend(loadNow);
            audio->SetWakeHook([] {});
            EXPECT_EQ(audio->OpenEffects(), 0u);
            int error = 0;
            EXPECT_EQ(audio->OpenMusic(error), 0u);
            EXPECT_EQ(error, platform::kMediaNoDevice);
            EXPECT_EQ(audio->OpenStream(22050), nullptr);
            audio->DeliverPending();
            audio->SetWakeHook(nullptr);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the game runs silent"), std::string::npos) << said;
        EXPECT_NE(said.find("the game runs silent"), said.rfind("the game runs silent")) << "loaded now and on demand";
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // Loaded on demand and never asked for: nothing is tried.
        testing::internal::CaptureStderr();
        platform::CreateModuleAudioBackend(false).reset();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(ProgramModules, TheBuiltModulesLoadFromTheProgramFolder)
{
    std::string why;
    for (std::string_view name : {platform::kMovieModuleFile, platform::kSoundModuleFile}) {
        void* module = platform::OpenProgramModule(name, &why);
        ASSERT_NE(module, nullptr) << why;
        EXPECT_NE(platform::ModuleExport(module, name == platform::kMovieModuleFile ? "VelmorathOpenMovieFile"
                                                                                    : "VelmorathCreateSoundBackend",
                                         &why),
                  nullptr);
        // Nothing else of the module is seen from outside.
        EXPECT_EQ(platform::ModuleExport(module, "_ZN8platform15IsPlayableFormatERKNS_10WaveFormatE", &why), nullptr);
    }
    // The sound device through the module, on the dummy driver, loaded at
    // once and on demand.
    for (bool loadNow : {true, false}) {
        auto audio = platform::CreateModuleAudioBackend(loadNow);
        const uint32_t effects = audio->OpenEffects();
        EXPECT_NE(effects, 0u) << loadNow;
        audio->CloseEffects(effects);
    }
}
