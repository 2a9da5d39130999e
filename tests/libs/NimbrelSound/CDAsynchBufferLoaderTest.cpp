/*
 * Loads several buffers on a background thread and waits on the engine's progress value. A request
 * for a missing file still counts toward progress but leaves its id invalid.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include "libs/NimbrelSound/CDAsynchBufferLoader.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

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
    // Progress reaches 1.0 even though one request fails, so waiting on it cannot hang on the
    // missing file.
    testsupport::waitUntil([&] { return engine->asynchLoadProgress() >= 1.0f; });
    ASSERT_EQ(1.0f, engine->asynchLoadProgress());
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_TRUE(engine->validateBufferId(70));
    EXPECT_FALSE(engine->validateBufferId(5));
    // After id 70 loads, the test expects a buffer total of 80, larger than the highest requested
    // id.
    EXPECT_EQ(80, engine->bufferTotal());
}
