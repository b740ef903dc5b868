/*
 * Checks wave formats, names media errors, finds music track files and holds the process-wide
 * backend slot. MusicEndQueue keeps started plays in a running map keyed by play id. End moves a
 * play into a due list under the mutex and then calls the wake hook outside it. Deliver later
 * swaps the due list out and runs its notifications on the calling thread.
 */
#include "platform/core/AudioBackend.h"

#include <atomic>
#include <cstdio>

#include "platform/core/Paths.h"

namespace platform {
namespace {

NullAudioBackend g_null;
// Starts at the null backend, and SetAudio maps nullptr back to it, so Audio() always has an
// object to return.
std::atomic<AudioBackend*> g_backend{&g_null};

}  // namespace

bool IsPlayableFormat(const WaveFormat& f)
{
    if (f.formatTag != kWaveFormatPcm) return false;
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 192000) return false;
    // The frame size must match exactly: stereo 16-bit needs blockAlign 4, and mono 8-bit needs 1.
    return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

const char* MediaErrorText(int error)
{
    switch (error) {
    case kMediaNoDevice: return "音声装置を開けません。";
    case kMediaNoTrackFile: return "音楽トラックのファイルが見つかりません。";
    case kMediaCannotPlay: return "このファイルは再生できません。";
    case kMediaBadDevice: return "装置が開かれていません。";
    case kMediaCannotOpenMovie: return "ムービーを開けません。";
    default: return nullptr;
    }
}

bool FindMusicTrackFile(int track, std::string& nativePath)
{
    if (track < 1 || track > 99) return false;
    char name[32];
    for (const char* ext : {".ogg", ".wav"}) {
        // Track 7 gives Music\Track07.ogg first, then Music\Track07.wav.
        std::snprintf(name, sizeof name, "Music\\Track%02d%s", track, ext);
        std::string path = ProgramFolder() + name;
        if (FileExistsSjis(path)) {
            nativePath = ToNativePath(path);
            return true;
        }
    }
    return false;
}

AudioBackend& Audio()
{
    return *g_backend.load(std::memory_order_acquire);
}

void SetAudio(AudioBackend* backend)
{
    g_backend.store(backend ? backend : &g_null, std::memory_order_release);
}

uint64_t MusicEndQueue::Start(uint32_t device, MusicNotify notify)
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1, which leaves 0 free to mean no play.
    uint64_t play = m_nextPlay++;
    m_running.emplace(play, Play{device, std::move(notify)});
    return play;
}

bool MusicEndQueue::End(uint64_t play)
{
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_running.find(play);
        // A play that has already ended or been cancelled is gone from the map, so repeated calls
        // queue nothing.
        if (it == m_running.end()) return false;
        m_due.push_back(std::move(it->second));
        m_running.erase(it);
        wake = m_wake;
    }
    if (wake) wake();
    return true;
}

void MusicEndQueue::Cancel(uint64_t play)
{
    std::lock_guard lock(m_mutex);
    m_running.erase(play);
}

size_t MusicEndQueue::Deliver()
{
    std::vector<Play> due;
    {
        std::lock_guard lock(m_mutex);
        due.swap(m_due);
    }
    // Outside the lock: a notification may start the next play at once.
    for (auto& p : due) {
        if (p.notify) p.notify(p.device);
    }
    return due.size();
}

void MusicEndQueue::SetWakeHook(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(hook);
}

}  // namespace platform
