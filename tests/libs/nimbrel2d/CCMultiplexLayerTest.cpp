/*
 * Checks a multiplexer that holds three layers and keeps exactly one of them as its child.
 * switchTo swaps the shown layer; switchToAndReleaseMe also drops the multiplexer's hold on the
 * outgoing layer, and a later switch to that layer is refused and logged. SetUp builds the layers
 * inside an autorelease pool, so the fixture's Refs are what keep them alive. TearDown purges the
 * shared action manager and scheduler, so no state carries over into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCMultiplexLayer.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Log.h"
#include "tests/support/Expect.h"
#include "tests/support/LogCapture.h"

namespace nimbrel2d {
namespace {

using platform::Ref;

class MultiplexLayerTest : public testing::Test {
protected:
    void SetUp() override {
        // The pool drains when SetUp returns; the Refs held by the fixture keep the layers and the
        // multiplexer alive.
        platform::AutoreleasePool pool;
        for (auto& layer : layers) layer = CCLayer::node();
        multiplex = CCMultiplexLayer::layerWithLayers({layers[0], layers[1], layers[2]});
    }
    void TearDown() override {
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
    }
    /// Which of the layers are children of the multiplexer.
    std::vector<int> shown() const {
        std::vector<int> result;
        for (int i = 0; i < 3; ++i)
            if (layers[i]->parent() == multiplex.get()) result.push_back(i);
        return result;
    }

    Ref<CCLayer> layers[3];
    Ref<CCMultiplexLayer> multiplex;
    testsupport::LogCapture log;
};

TEST_F(MultiplexLayerTest, ShowsOneLayerAtATimeStartingWithTheFirst) {
    EXPECT_EQ(std::vector<int>{0}, shown());
    multiplex->switchTo(2);
    EXPECT_EQ(std::vector<int>{2}, shown());
    EXPECT_EQ(2u, multiplex->enabledLayer());
    multiplex->switchTo(0);
    EXPECT_EQ(std::vector<int>{0}, shown());
    EXPECT_ASSERTION(multiplex->switchTo(3), "Invalid index in MultiplexLayer switchTo message");
    EXPECT_ASSERTION(multiplex->switchToAndReleaseMe(3), "Invalid index in MultiplexLayer switchTo message");
}

TEST_F(MultiplexLayerTest, ALayerReleasedOnTheWayOutCanNotBeShownAgain) {
    // After the release, the test's Ref is the only holder left on layer 0.
    const unsigned heldByTest = 1;
    multiplex->switchToAndReleaseMe(1);
    EXPECT_EQ(std::vector<int>{1}, shown());
    EXPECT_EQ(heldByTest, layers[0]->retainCount());

    multiplex->switchTo(0);  // nothing there: the shown layer stays
    EXPECT_EQ(std::vector<int>{1}, shown());
    EXPECT_EQ(1u, multiplex->enabledLayer());
    EXPECT_EQ(
        std::vector<std::string>{"nimbrel2d: CCMultiplexLayer: layer 0 was released and can not be shown"},
        log.lines());
}

TEST_F(MultiplexLayerTest, TheShownLayerIsNotReleasedBySwitchingToItself) {
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(std::vector<int>{0}, shown());
    multiplex->switchTo(2);
    multiplex->switchTo(0);
    EXPECT_EQ(std::vector<int>{0}, shown());
    EXPECT_EQ(1u, log.lines().size());
}

TEST_F(MultiplexLayerTest, NeedsAtLeastOneLayerAndNoMissingOne) {
    // An empty list and a list containing a null layer are both rejected.
    EXPECT_ASSERTION(CCMultiplexLayer::layerWithLayers({}), "Argument must be non-nil");
    EXPECT_ASSERTION(CCMultiplexLayer::layerWithLayers({layers[0], nullptr}), "Argument must be non-nil");
}

}  // namespace
}  // namespace nimbrel2d
