/*
 * Shows one layer at a time out of a list of owning references. The layer at index enabledLayer_
 * is the only one added as a child. Both switch calls check the target through canSwitchTo, then
 * remove the shown layer with cleanup and add the target. switchToAndReleaseMe also clears the old
 * slot, so that layer can never be shown again.
 */
#include "libs/nimbrel2d/CCMultiplexLayer.h"

#include <algorithm>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

namespace nimbrel2d {

CCMultiplexLayer* CCMultiplexLayer::layerWithLayers(std::initializer_list<CCLayer*> layers) {
    auto multiplex = platform::Ref<CCMultiplexLayer>::adopt(new CCMultiplexLayer);
    // On a failed init the Ref still owns the new object and frees it when it goes out of scope.
    if (!multiplex->initWithLayers(layers)) return nullptr;
    return platform::autoreleased(multiplex.leak());
}

bool CCMultiplexLayer::initWithLayers(std::initializer_list<CCLayer*> layers) {
    if (!CCLayer::init()) return false;
    PF_ASSERT(layers.size() > 0, "Argument must be non-nil");
    // Room for at least five layers, even when fewer are given.
    layers_.reserve(std::max<std::size_t>(5, layers.size()));
    for (CCLayer* layer : layers) {
        PF_ASSERT(layer, "Argument must be non-nil");
        layers_.emplace_back(layer);
    }
    enabledLayer_ = 0;
    addChild(layers_[0]);
    return true;
}

bool CCMultiplexLayer::canSwitchTo(unsigned n) const {
    PF_ASSERT(n < layers_.size(), "Invalid index in MultiplexLayer switchTo message");
    if (layers_[n]) return true;
    platform::logMessage("nimbrel2d: CCMultiplexLayer: layer %u was released and can not be shown", n);
    return false;
}

void CCMultiplexLayer::switchTo(unsigned n) {
    if (!canSwitchTo(n)) return;
    removeChild(layers_[enabledLayer_], true);
    enabledLayer_ = n;
    addChild(layers_[n]);
}

void CCMultiplexLayer::switchToAndReleaseMe(unsigned n) {
    if (!canSwitchTo(n)) return;
    if (n == enabledLayer_) {
        // Giving up the layer it switches to would leave nothing to show.
        platform::logMessage("nimbrel2d: CCMultiplexLayer: layer %u is shown and can not be released", n);
        return;
    }
    removeChild(layers_[enabledLayer_], true);
    // Clearing the slot drops the multiplexer's hold on the layer, and canSwitchTo then refuses
    // this index.
    layers_[enabledLayer_] = nullptr;
    enabledLayer_ = n;
    addChild(layers_[n]);
}

}  // namespace nimbrel2d
