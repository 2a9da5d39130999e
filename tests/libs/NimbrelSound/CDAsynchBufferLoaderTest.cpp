#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <thread>

#include "libs/NimbrelSound/CDAsynchBufferLoader.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"

using namespace nimbrelsound;
using platform::makeRef;
using platform::Ref;

TEST(CDAsynchBufferLoaderTest, LoadsEveryRequestOnItsOwnThread) {
    testsupport::TempFolder folder;
    std::vector<Ref<CDBufferLoadRequest>> requests;
    for (int id : {0, 70}) {
        const std::string path = folder.path() / ("tone" + std::to_string(id) + ".wav");
        ASSERT_TRUE(testsupport::writeTone(path, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16}));
        requests.push_back(makeRef<CDBufferLoadRequest>(id, path));
    }
    requests.push_back(makeRef<CDBufferLoadRequest>(5, folder.path() / "missing.wav"));
    auto engine = makeRef<CDSoundEngine>();
    engine->loadBuffersAsynchronously(requests);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine->asynchLoadProgress() < 1.0f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(1.0f, engine->asynchLoadProgress());
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_FALSE(engine->validateBufferId(5));
    EXPECT_EQ(80, engine->bufferTotal());
}
