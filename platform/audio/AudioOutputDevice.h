#pragma once

#include <AL/alc.h>

namespace platform {

/// The machine's one sound output, shared by the effects engine and the music player the way the
/// tablet's speaker is: opened by its first user and closed when the last one lets go, so that
/// everything played ends up in one mix (and, on OpenAL's wave back end, in one written file).
class AudioOutputDevice {
public:
    /// The default OpenAL device, opened on the first call; nullptr when none can be opened.
    static ALCdevice* acquire();
    /// Gives back one acquire(); the device closes with the last one.
    static void release(ALCdevice* device);
};

}  // namespace platform
