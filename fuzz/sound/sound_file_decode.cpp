// Sound-file decoding of any bytes, through both readers: PCM that fits the format it claims, or
// nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "libs/NimbrelSound/CDOpenALSupport.h"

namespace {

void check(const std::optional<nimbrelsound::CDAudioData>& data) {
    if (!data) return;
    const bool eightBit = data->format == AL_FORMAT_MONO8 || data->format == AL_FORMAT_STEREO8;
    const bool stereo = data->format == AL_FORMAT_STEREO8 || data->format == AL_FORMAT_STEREO16;
    const size_t frameBytes = (eightBit ? 1 : 2) * (stereo ? 2 : 1);
    if (data->pcm.size() % frameBytes != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The readers take files: the input is written under both names the decoders route by.
    static const std::string base = "/tmp/sound_file_decode-" + std::to_string(getpid());
    for (const char* extension : {".wav", ".mp3"}) {
        const std::string path = base + extension;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        check(nimbrelsound::CDGetOpenALAudioData(path));
        std::remove(path.c_str());
    }
    return 0;
}
