/*
 * Exercises CDBufferManager's file-name-to-buffer-id map: lookup without loading, loading once,
 * reusing released ids most recent first, and returning the id of a failed load. The fixture
 * writes three tones and points the bundle path at their folder, so bare names resolve there.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include "libs/NimbrelSound/CDBufferManager.h"
#include "libs/NimbrelSound/CDSoundEngine.h"
#include "platform/foundation/FileLocations.h"
#include "tests/audiosupport/SoundCapture.h"
#include "tests/support/TempFolder.h"

using nimbrelsound::CDBufferManager;
using nimbrelsound::CDNoBuffer;
using nimbrelsound::CDSoundEngine;
using platform::makeRef;

namespace {

class CDBufferManagerTest : public testing::Test {
protected:
    CDBufferManagerTest() {
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            testsupport::writeTone(folder.path() / name, {.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16});
        }
        platform::FileLocations::setBundlePath(folder.path());
    }

    testsupport::TempFolder folder;
    // The engine is declared before the manager, so it exists when the manager is built and is
    // destroyed after it.
    platform::Ref<CDSoundEngine> engine = makeRef<CDSoundEngine>();
    platform::Ref<CDBufferManager> manager = makeRef<CDBufferManager>(engine.get());
};

TEST_F(CDBufferManagerTest, LoadsEachFileOnceOnRequest) {
    // Passing false only looks up, so an unloaded file gives CDNoBuffer. Passing true loads it and
    // hands out ids in order from 0.
    EXPECT_EQ(CDNoBuffer, manager->bufferForFile("a.wav", false));
    EXPECT_EQ(0, manager->bufferForFile("a.wav", true));
    EXPECT_EQ(1, manager->bufferForFile("b.wav", true));
    EXPECT_EQ(0, manager->bufferForFile("a.wav", true));
    EXPECT_EQ(0, manager->bufferForFile("a.wav", false));
    EXPECT_TRUE(engine->validateBufferId(0));
    EXPECT_EQ(CDNoBuffer, manager->bufferForFile("./a.wav", false)) << "names are keys as given";
}

TEST_F(CDBufferManagerTest, ReusesTheLastReleasedIdFirst) {
    // Loading a, b and c gives ids 0, 1 and 2. Releasing a and then b leaves 1 as the most recent
    // free id, so a reloads as 1 and b as 0. The full path of c is a new key, so it gets the fresh
    // id 3.
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) manager->bufferForFile(name, true);
    manager->releaseBufferForFile("a.wav");
    manager->releaseBufferForFile("b.wav");
    EXPECT_FALSE(engine->validateBufferId(1));
    EXPECT_EQ(CDNoBuffer, manager->bufferForFile("b.wav", false));
    EXPECT_EQ(1, manager->bufferForFile("a.wav", true));
    EXPECT_EQ(0, manager->bufferForFile("b.wav", true));
    EXPECT_EQ(3, manager->bufferForFile(folder.path() / "c.wav", true));
    // Releasing a name that was never loaded is expected to be harmless.
    manager->releaseBufferForFile("never loaded");
}

TEST_F(CDBufferManagerTest, FailedLoadGivesTheIdBack) {
    // The failed load leaves no entry and gives back its id, so a still gets 0.
    EXPECT_EQ(CDNoBuffer, manager->bufferForFile("missing.mp3", true));
    EXPECT_EQ(CDNoBuffer, manager->bufferForFile("missing.mp3", false));
    EXPECT_EQ(0, manager->bufferForFile("a.wav", true));
    EXPECT_EQ(1, manager->bufferForFile("b.wav", true));
}

}  // namespace
