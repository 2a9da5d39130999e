/*
 * Shares one OpenAL default device by count under a mutex: it is opened on the first successful
 * acquire and closed when releases bring the count back to zero.
 */
#include "platform/audio/AudioOutputDevice.h"

#include <mutex>

namespace platform {

namespace {
std::mutex deviceMutex;
ALCdevice* sharedDevice = nullptr;
int users = 0;
}  // namespace

ALCdevice* AudioOutputDevice::acquire() {
    std::lock_guard lock(deviceMutex);
    if (!sharedDevice) sharedDevice = alcOpenDevice(nullptr);
    if (sharedDevice) ++users;
    return sharedDevice;
}

void AudioOutputDevice::release(ALCdevice* device) {
    std::lock_guard lock(deviceMutex);
    // A null pointer, or one that is not the open device, leaves the count unchanged.
    if (!device || device != sharedDevice) return;
    if (--users == 0) {
        alcCloseDevice(sharedDevice);
        sharedDevice = nullptr;
    }
}

}  // namespace platform
