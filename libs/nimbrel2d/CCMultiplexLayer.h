#pragma once

#include <initializer_list>
#include <vector>

#include "libs/nimbrel2d/CCLayer.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {

/// A layer that shows one of its layers at a time, starting with the first.
class CCMultiplexLayer : public CCLayer {
public:
    PF_NO_FACTORY(CCMultiplexLayer, node);
    /// Asserts at least one layer and no nullptr among them.
    static CCMultiplexLayer* layerWithLayers(std::initializer_list<CCLayer*> layers);
    [[nodiscard]] bool initWithLayers(std::initializer_list<CCLayer*> layers);

    /// Replaces the layer shown (removed with cleanup) by layer n. Asserts n is a valid index; a
    /// layer given up by switchToAndReleaseMe can not be shown again: the call then changes nothing.
    void switchTo(unsigned n);
    /// The same, and the multiplexer lets go of the layer it stops showing. Switching to the layer
    /// shown changes nothing.
    void switchToAndReleaseMe(unsigned n);

    unsigned enabledLayer() const { return enabledLayer_; }

protected:
    ~CCMultiplexLayer() override = default;

private:
    /// False (and a log line) when layer n was given up.
    bool canSwitchTo(unsigned n) const;

    unsigned enabledLayer_ = 0;
    /// nullptr where a layer was given up.
    std::vector<platform::Ref<CCLayer>> layers_;
};

}  // namespace nimbrel2d
