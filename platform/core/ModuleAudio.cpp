/*
 * Wraps the sound module's backend behind AudioBackend so the program can be made before the
 * module is loaded. The constructor either starts a loader thread or leaves loading to the first
 * forwarded call. Each forwarded call goes through Ready, which once joins that thread or loads in
 * place, hands over a wake hook kept meanwhile, and then forwards to the module's backend or, when
 * loading failed, to a null backend.
 */
#include "platform/core/ModuleAudio.h"

#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/core/Modules.h"

namespace platform {
namespace {

using CreateFn = AudioBackend* (*)(const TrackFinder* findTrack);

class ModuleAudioBackend : public AudioBackend {
public:
    explicit ModuleAudioBackend(bool loadNow)
    {
        // When started, Load runs on this thread and writes m_real; that result is read only after
        // Ready's join or the destructor's join.
        if (loadNow) m_loader = std::thread([this] { Load(); });
    }
    ~ModuleAudioBackend() override
    {
        // A module never asked for is not loaded now only to be let go.
        if (m_loader.joinable()) m_loader.join();
        m_real.reset();
    }

    uint32_t OpenEffects() override { return Ready().OpenEffects(); }
    void CloseEffects(uint32_t device) override { Ready().CloseEffects(device); }
    uint32_t CreateSound(uint32_t device, const WaveFormat& format, uint32_t bytes) override
    {
        return Ready().CreateSound(device, format, bytes);
    }
    uint32_t DuplicateSound(uint32_t device, uint32_t source) override { return Ready().DuplicateSound(device, source); }
    void ReleaseSound(uint32_t sound) override { Ready().ReleaseSound(sound); }
    SoundWrite WriteSound(uint32_t sound, uint32_t offset, std::span<const uint8_t> bytes) override
    {
        return Ready().WriteSound(sound, offset, bytes);
    }
    bool RestoreSound(uint32_t sound) override { return Ready().RestoreSound(sound); }
    bool PlaySound(uint32_t sound, bool loop) override { return Ready().PlaySound(sound, loop); }
    bool StopSound(uint32_t sound) override { return Ready().StopSound(sound); }
    bool IsSoundPlaying(uint32_t sound) override { return Ready().IsSoundPlaying(sound); }
    bool SetSoundPosition(uint32_t sound, uint32_t byteOffset) override
    {
        return Ready().SetSoundPosition(sound, byteOffset);
    }
    bool SetSoundVolume(uint32_t sound, int32_t hundredthsDb) override
    {
        return Ready().SetSoundVolume(sound, hundredthsDb);
    }
    bool SetSoundPan(uint32_t sound, int32_t pan) override { return Ready().SetSoundPan(sound, pan); }
    uint32_t OpenMusic(int& error) override { return Ready().OpenMusic(error); }
    void CloseMusic(uint32_t device) override { Ready().CloseMusic(device); }
    int PlayMusicTrack(uint32_t device, int track, MusicNotify notify) override
    {
        return Ready().PlayMusicTrack(device, track, std::move(notify));
    }
    int StopMusic(uint32_t device) override { return Ready().StopMusic(device); }
    // Nothing can be due before the device is there.
    void DeliverPending() override
    {
        // m_ready is set only inside Ready's one-time step, so nothing reaches the module before
        // the first forwarded call, even after the loader thread has finished.
        if (m_ready && m_real) m_real->DeliverPending();
    }
    // Kept until the device is there: setting it must not wait.
    void SetWakeHook(std::function<void()> hook) override
    {
        if (m_ready) {
            if (m_real) m_real->SetWakeHook(std::move(hook));
        } else {
            // The last hook set before the device is ready wins; Ready passes it on once the
            // module's backend exists, or drops it when loading failed.
            m_wake = std::move(hook);
        }
    }
    std::unique_ptr<PcmStream> OpenStream(int rate) override { return Ready().OpenStream(rate); }

private:
    // On the loader thread, or on the first caller's when loaded on demand.
    void Load()
    {
        std::string why;
        void* module = OpenProgramModule(kSoundModuleFile, &why);
        auto create = module != nullptr
                          ? reinterpret_cast<CreateFn>(ModuleExport(module, "VelmorathCreateSoundBackend", &why))
                          : nullptr;
        // A module that opens but lacks the export leaves m_real null, with why naming the missing
        // export.
        if (create != nullptr) {
            // Track files are found with the program's own folder table.
            const TrackFinder find = &FindMusicTrackFile;
            m_real.reset(create(&find));
        }
        if (!m_real) std::fprintf(stderr, "the sound module cannot be loaded (%s): the game runs silent\n", why.c_str());
    }

    AudioBackend& Ready()
    {
        // Runs once even when several threads call; the others block until it ends. If the loader
        // thread was started it is joined, so the first call waits for a load in progress;
        // otherwise this caller loads.
        std::call_once(m_once, [this] {
            if (m_loader.joinable()) {
                m_loader.join();
            } else {
                Load();
            }
            if (m_real && m_wake) m_real->SetWakeHook(std::move(m_wake));
            m_wake = nullptr;
            m_ready = true;
        });
        // A failed load falls back to m_null on every call, so the game sees no device.
        if (m_real) return *m_real;
        return m_null;
    }

    NullAudioBackend m_null;
    std::unique_ptr<AudioBackend> m_real;
    std::function<void()> m_wake;
    bool m_ready = false;
    std::once_flag m_once;
    std::thread m_loader;  // last: it starts once the rest is made
};

}  // namespace

std::unique_ptr<AudioBackend> CreateModuleAudioBackend(bool loadNow)
{
    return std::make_unique<ModuleAudioBackend>(loadNow);
}

}  // namespace platform
