/*
 * Wraps call-back functions in objects. A function without a sender is adapted into one that takes
 * a sender and ignores it, and an empty function is skipped on every call.
 */
#include "libs/nimbrel2d/CCBlockSupport.h"

#include <utility>

namespace nimbrel2d {

CCBlock* CCBlock::blockWithBlock(Block block) {
    return blockWithBlock(BlockWithSender([block = std::move(block)](platform::Object*) {
        if (block) block();
    }));
}

CCBlock* CCBlock::blockWithBlock(BlockWithSender block) {
    return platform::autoreleased(new CCBlock(std::move(block)));
}

void CCBlock::ccCallbackBlock() { ccCallbackBlockWithSender(nullptr); }

void CCBlock::ccCallbackBlockWithSender(platform::Object* sender) {
    if (block_) block_(sender);
}

}  // namespace nimbrel2d
