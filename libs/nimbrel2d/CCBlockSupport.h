#pragma once

#include <functional>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// A call-back block held as an object, so that it can stand where a target and a selector are
/// expected: menu items built from a block keep one as their target with ccCallbackBlockWithSender.
/// The block is copied in; a block that takes no sender simply does not see it.
class CCBlock : public platform::Object {
public:
    using Block = std::function<void()>;
    using BlockWithSender = std::function<void(platform::Object* sender)>;

    /// Autoreleased holders of a copy of the block.
    static CCBlock* blockWithBlock(Block block);
    static CCBlock* blockWithBlock(BlockWithSender block);

    /// Calls the block (a sender block gets nullptr).
    void ccCallbackBlock();
    /// Calls the block with the sender as its one argument.
    void ccCallbackBlockWithSender(platform::Object* sender);

protected:
    explicit CCBlock(BlockWithSender block) : block_(std::move(block)) {}

private:
    BlockWithSender block_;
};

}  // namespace nimbrel2d
