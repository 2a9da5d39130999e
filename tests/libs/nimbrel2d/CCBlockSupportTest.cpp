#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCBlockSupport.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d {
namespace {

class Sender : public platform::Object {};

TEST(CCBlock, StandsAsATargetForBothSelectors) {
    auto sender = platform::makeRef<Sender>();
    platform::Object* seen = sender.get();
    int calls = 0;
    CCBlock* withSender = CCBlock::blockWithBlock([&](platform::Object* s) {
        seen = s;
        ++calls;
    });
    withSender->ccCallbackBlockWithSender(sender);
    EXPECT_EQ(sender.get(), seen);
    withSender->ccCallbackBlock();
    EXPECT_EQ(nullptr, seen);

    // A block without a sender ignores the one it is given.
    CCBlock* plain = CCBlock::blockWithBlock([&] { ++calls; });
    plain->ccCallbackBlockWithSender(sender);
    plain->ccCallbackBlock();
    EXPECT_EQ(4, calls);
}

TEST(CCBlock, KeepsItsOwnCopyOfTheBlock) {
    int calls = 0;
    CCBlock::Block block = [&] { ++calls; };
    platform::Ref<CCBlock> held = CCBlock::blockWithBlock(block);
    block = nullptr;
    held->ccCallbackBlock();
    EXPECT_EQ(1, calls);
    // Selectors are member functions of the root class, so a menu can hold this as (target, selector).
    void (platform::Object::*selector)(platform::Object*) =
        static_cast<void (platform::Object::*)(platform::Object*)>(&CCBlock::ccCallbackBlockWithSender);
    (static_cast<platform::Object*>(held.get())->*selector)(nullptr);
    EXPECT_EQ(2, calls);
}

}  // namespace
}  // namespace nimbrel2d
