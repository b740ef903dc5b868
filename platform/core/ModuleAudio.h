#pragma once
// The programs' sound device: the sound module (libZRVSound.so, the device
// on SDL2_mixer with the libraries it brings) is loaded on a thread of its
// own from the moment the backend is made, so the program's start goes on
// meanwhile, or else on demand; the first call that needs the device waits
// for it. Without the module every call answers as the null backend does (no
// device: the game takes its no-sound paths), and the reason is said once on
// stderr.

#include <memory>

#include "platform/core/AudioBackend.h"

namespace platform {

// loadNow false: nothing is loaded until the first call that needs the
// device, which then loads the module itself (for a program whose window
// should show before the module's libraries are brought in).
std::unique_ptr<AudioBackend> CreateModuleAudioBackend(bool loadNow = true);

}  // namespace platform
