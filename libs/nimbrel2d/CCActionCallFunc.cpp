/*
 * Implements the call-back instant actions. Each stores its call-back target and selector name
 * through initCallback, and each startWithTarget runs execute() right after the base start, so the
 * call happens once when the action starts. Every selector-based class keeps its member-function
 * pointer in its own private field, and its execute() uses only that field. Factories build
 * through ownedAction and autorelease the result; copy() builds a new, caller-owned action from
 * the same call-back target, selector, argument and name.
 */
#include "libs/nimbrel2d/CCActionCallFunc.h"

#include <cstdint>
#include <utility>

#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d {

using platform::Object;

// ---- CCCallFunc ----

CCCallFunc* CCCallFunc::actionWithTarget(Object* target, SEL_CallFunc selector,
                                         const std::string& selectorName) {
    // ownedAction gives nullptr when initWithTarget refuses; otherwise the new action is
    // autoreleased for the factory's caller.
    return platform::autoreleased(
        ownedAction<CCCallFunc>(&CCCallFunc::initWithTarget, target, selector, selectorName));
}

bool CCCallFunc::initWithTarget(Object* target, SEL_CallFunc selector, const std::string& selectorName) {
    // Only this initialiser sets the base class's selector_; the subclasses store their selectors
    // in their own fields.
    if (!initCallback(target, selectorName)) return false;
    selector_ = selector;
    return true;
}

bool CCCallFunc::initCallback(Object* target, const std::string& selectorName) {
    if (!CCActionInstant::init()) return false;
    targetCallback_ = target;
    selectorName_ = selectorName;
    return true;
}

CCCallFunc::~CCCallFunc() = default;

void CCCallFunc::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // execute() is virtual, so subclasses that inherit this start make their own call with their
    // own arguments.
    execute();
}

void CCCallFunc::execute() {
    // Calls the member-function pointer on the retained call-back target; a missing target or
    // selector calls nothing.
    if (targetCallback_ && selector_) (targetCallback_.get()->*selector_)();
}

std::string CCCallFunc::description() const {
    // The target column names only the call-back target's class, and an empty selector name shows
    // as "(unnamed)".
    return platform::format("<%s = %08X | Tag = %i | target = %s | selector = %s>", className().c_str(),
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), tag_,
                            targetCallback_ ? targetCallback_->className().c_str() : "(null)",
                            selectorName_.empty() ? "(unnamed)" : selectorName_.c_str());
}

CCCallFunc* CCCallFunc::copy() const {
    return ownedAction<CCCallFunc>(&CCCallFunc::initWithTarget, targetCallback_.get(), selector_,
                                   selectorName_);
}

// ---- CCCallFuncN ----

CCCallFuncN* CCCallFuncN::actionWithTarget(Object* target, SEL_CallFuncN selector,
                                           const std::string& selectorName) {
    return platform::autoreleased(
        ownedAction<CCCallFuncN>(&CCCallFuncN::initWithTarget, target, selector, selectorName));
}

bool CCCallFuncN::initWithTarget(Object* target, SEL_CallFuncN selector, const std::string& selectorName) {
    if (!initCallback(target, selectorName)) return false;
    selector_ = selector;
    return true;
}

void CCCallFuncN::execute() {
    // target_ is the node this action runs on, set by the base start just before execute() runs.
    if (targetCallback_ && selector_) (targetCallback_.get()->*selector_)(target_);
}

CCCallFuncN* CCCallFuncN::copy() const {
    return ownedAction<CCCallFuncN>(&CCCallFuncN::initWithTarget, targetCallback_.get(), selector_,
                                    selectorName_);
}

// ---- CCCallFuncND ----

CCCallFuncND* CCCallFuncND::actionWithTarget(Object* target, SEL_CallFuncND selector, void* data,
                                             const std::string& selectorName) {
    return platform::autoreleased(
        ownedAction<CCCallFuncND>(&CCCallFuncND::initWithTarget, target, selector, data, selectorName));
}

bool CCCallFuncND::initWithTarget(Object* target, SEL_CallFuncND selector, void* data,
                                  const std::string& selectorName) {
    if (!initCallback(target, selectorName)) return false;
    // Both fields start with the same selector; setCallbackMethod changes only callbackMethod_,
    // which execute() calls, while copy() is built from selector_.
    selector_ = callbackMethod_ = selector;
    data_ = data;
    return true;
}

void CCCallFuncND::execute() {
    if (targetCallback_ && callbackMethod_) (targetCallback_.get()->*callbackMethod_)(target_, data_);
}

CCCallFuncND* CCCallFuncND::copy() const {
    // Only the data pointer is copied, so the original and the copy pass the same memory.
    return ownedAction<CCCallFuncND>(&CCCallFuncND::initWithTarget, targetCallback_.get(), selector_, data_,
                                     selectorName_);
}

// ---- CCCallFuncO ----

CCCallFuncO* CCCallFuncO::actionWithTarget(Object* target, SEL_CallFuncO selector, Object* object,
                                           const std::string& selectorName) {
    return platform::autoreleased(
        ownedAction<CCCallFuncO>(&CCCallFuncO::initWithTarget, target, selector, object, selectorName));
}

bool CCCallFuncO::initWithTarget(Object* target, SEL_CallFuncO selector, Object* object,
                                 const std::string& selectorName) {
    if (!initCallback(target, selectorName)) return false;
    selector_ = selector;
    // object_ retains the argument for the life of the action.
    object_ = object;
    return true;
}

void CCCallFuncO::execute() {
    if (targetCallback_ && selector_) (targetCallback_.get()->*selector_)(object_);
}

CCCallFuncO* CCCallFuncO::copy() const {
    // The copy passes the same object, which both actions then retain.
    return ownedAction<CCCallFuncO>(&CCCallFuncO::initWithTarget, targetCallback_.get(), selector_,
                                    object_.get(), selectorName_);
}

// ---- CCCallBlock, CCCallBlockN ----

CCCallBlock* CCCallBlock::actionWithBlock(Block block) {
    return platform::autoreleased(ownedAction<CCCallBlock>(&CCCallBlock::initWithBlock, std::move(block)));
}

bool CCCallBlock::initWithBlock(Block block) {
    if (!CCActionInstant::init()) return false;
    // The block is moved in, so initWithBlock takes over whatever the caller's std::function
    // captured.
    block_ = std::move(block);
    return true;
}

void CCCallBlock::execute() {
    if (block_) block_();
}

void CCCallBlock::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    execute();
}

CCCallBlock* CCCallBlock::copy() const {
    // Copying the std::function makes the copy share the captured values, and any captured
    // pointers, with the original.
    return ownedAction<CCCallBlock>(&CCCallBlock::initWithBlock, block_);
}

CCCallBlockN* CCCallBlockN::actionWithBlock(Block block) {
    return platform::autoreleased(ownedAction<CCCallBlockN>(&CCCallBlockN::initWithBlock, std::move(block)));
}

bool CCCallBlockN::initWithBlock(Block block) {
    if (!CCActionInstant::init()) return false;
    block_ = std::move(block);
    return true;
}

void CCCallBlockN::execute() {
    // The block gets the node this action was started on.
    if (block_) block_(target_);
}

void CCCallBlockN::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    execute();
}

CCCallBlockN* CCCallBlockN::copy() const {
    return ownedAction<CCCallBlockN>(&CCCallBlockN::initWithBlock, block_);
}

}  // namespace nimbrel2d
