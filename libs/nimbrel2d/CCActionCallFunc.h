#pragma once

#include <functional>
#include <string>

#include "libs/nimbrel2d/CCActionInstant.h"
#include "libs/nimbrel2d/CCSelectors.h"

namespace nimbrel2d {

// Call-back actions call into application code when they start: inside runAction for one run on its
// own, otherwise in the action step in which the action before it in a sequence completes. The
// object called back is retained for the life of the action (it is not the node the action runs on,
// though it may be the same). A nil call-back target or an empty selector or block calls nothing.

/// Calls a method without arguments on a target. The selector's name, when given, appears in the
/// description.
class CCCallFunc : public CCActionInstant {
public:
    static CCCallFunc* actionWithTarget(platform::Object* target, SEL_CallFunc selector,
                                        const std::string& selectorName = {});
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_CallFunc selector,
                                      const std::string& selectorName = {});

    /// Performs the call.
    virtual void execute();
    void startWithTarget(CCNode* target) override;
    /// "<Class = XXXXXXXX | Tag = n | target = TargetClass | selector = name>".
    std::string description() const override;
    CCCallFunc* copy() const override;

protected:
    ~CCCallFunc() override;

    /// What the whole family stores: the retained call-back target and the selector's name.
    [[nodiscard]] bool initCallback(platform::Object* target, const std::string& selectorName);

    platform::Ref<platform::Object> targetCallback_;
    std::string selectorName_;

private:
    SEL_CallFunc selector_ = nullptr;
};

/// Calls a method on a target with the node the action runs on.
class CCCallFuncN : public CCCallFunc {
public:
    static CCCallFuncN* actionWithTarget(platform::Object* target, SEL_CallFuncN selector,
                                         const std::string& selectorName = {});
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_CallFuncN selector,
                                      const std::string& selectorName = {});

    void execute() override;
    CCCallFuncN* copy() const override;

private:
    SEL_CallFuncN selector_ = nullptr;
};

/// Calls a method on a target with the node and an untyped pointer that stays the caller's. The
/// method called can be replaced (callbackMethod); a copy calls the selector it was made with.
class CCCallFuncND : public CCCallFuncN {
public:
    static CCCallFuncND* actionWithTarget(platform::Object* target, SEL_CallFuncND selector, void* data,
                                          const std::string& selectorName = {});
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_CallFuncND selector, void* data,
                                      const std::string& selectorName = {});

    SEL_CallFuncND callbackMethod() const { return callbackMethod_; }
    void setCallbackMethod(SEL_CallFuncND method) { callbackMethod_ = method; }

    void execute() override;
    CCCallFuncND* copy() const override;

private:
    SEL_CallFuncND selector_ = nullptr;
    SEL_CallFuncND callbackMethod_ = nullptr;
    void* data_ = nullptr;
};

/// Calls a method on a target with an object, which the action retains.
class CCCallFuncO : public CCCallFunc {
public:
    static CCCallFuncO* actionWithTarget(platform::Object* target, SEL_CallFuncO selector,
                                         platform::Object* object, const std::string& selectorName = {});
    [[nodiscard]] bool initWithTarget(platform::Object* target, SEL_CallFuncO selector,
                                      platform::Object* object, const std::string& selectorName = {});

    void execute() override;
    CCCallFuncO* copy() const override;

private:
    SEL_CallFuncO selector_ = nullptr;
    platform::Ref<platform::Object> object_;
};

/// Calls a block without arguments; the action keeps its own copy of the block.
class CCCallBlock : public CCActionInstant {
public:
    using Block = std::function<void()>;

    static CCCallBlock* actionWithBlock(Block block);
    [[nodiscard]] bool initWithBlock(Block block);

    void execute();
    void startWithTarget(CCNode* target) override;
    CCCallBlock* copy() const override;

private:
    Block block_;
};

/// Calls a block with the node the action runs on.
class CCCallBlockN : public CCActionInstant {
public:
    using Block = std::function<void(CCNode* node)>;

    static CCCallBlockN* actionWithBlock(Block block);
    [[nodiscard]] bool initWithBlock(Block block);

    void execute();
    void startWithTarget(CCNode* target) override;
    CCCallBlockN* copy() const override;

private:
    Block block_;
};

}  // namespace nimbrel2d
