#pragma once

// Recording actions and the fixture shared by the action tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/CCActionInstant.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCActionManager.h"
#include "libs/nimbrel2d/CCDirector.h"
#include "libs/nimbrel2d/CCNode.h"
#include "libs/nimbrel2d/CCScheduler.h"
#include "platform/foundation/Format.h"

namespace nimbrel2d::test {

using Log = std::vector<std::string>;

/// An interval action that records its start, updates and stop, and can run a hook from each.
class Recorder : public CCActionInterval {
public:
    static Recorder* make(const std::string& name, ccTime duration, Log& log) {
        auto* r = new Recorder(name, log);
        return autoreleaseIfInitialised(r, r->initWithDuration(duration));
    }
    void startWithTarget(CCNode* target) override {
        CCActionInterval::startWithTarget(target);
        log_.push_back(name_ + " start");
        if (onStart) onStart(this);
    }
    void update(ccTime t) override {
        log_.push_back(platform::format("%s %g", name_.c_str(), t));
        if (onUpdate) onUpdate(this);
    }
    void stop() override {
        log_.push_back(name_ + " stop");
        CCActionInterval::stop();
        if (onStop) onStop(this);
    }
    Recorder* reverse() override { return make(name_ + "'", duration_, log_); }
    Recorder* copy() const override {
        auto* r = new Recorder(name_, log_);
        return ownedIfInitialised(r, r->initWithDuration(duration_));
    }

    std::function<void(Recorder*)> onStart, onUpdate, onStop;
    static inline int alive = 0;

protected:
    ~Recorder() override { --alive; }

private:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) { ++alive; }
    std::string name_;
    Log& log_;
};

/// An instant action that records its start.
class Blip : public CCActionInstant {
public:
    static Blip* make(const std::string& name, Log& log) {
        auto* b = new Blip(name, log);
        return autoreleaseIfInitialised(b, b->init());
    }
    void startWithTarget(CCNode* target) override {
        CCActionInstant::startWithTarget(target);
        log_.push_back(name_ + " start");
    }
    void update(ccTime t) override { log_.push_back(platform::format("%s %g", name_.c_str(), t)); }
    void stop() override {
        log_.push_back(name_ + " stop");
        CCActionInstant::stop();
    }
    Blip* copy() const override {
        auto* b = new Blip(name_, log_);
        return ownedIfInitialised(b, b->init());
    }

private:
    Blip(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    std::string name_;
    Log& log_;
};

class ActionTestBase : public testing::Test {
protected:
    void TearDown() override {
        if (node->isRunning()) node->onExit();
        CCActionManager::purgeSharedManager();
        CCScheduler::purgeSharedScheduler();
        CCDirector::sharedDirector()->reshapeProjection(CGSizeZero);
    }
    Recorder* rec(const std::string& name, ccTime duration) { return Recorder::make(name, duration, log); }
    /// Starts the action on a node and sends it the progress values directly.
    void drive(CCFiniteTimeAction* action, std::initializer_list<ccTime> progress) {
        action->startWithTarget(node);
        for (ccTime t : progress) action->update(t);
    }
    void tick(ccTime dt) { CCScheduler::sharedScheduler()->tick(dt); }
    /// Runs the action on the running node through the manager and the scheduler, one tick per step,
    /// and returns what `read` sees after each tick. The first tick shows the start (its time is
    /// dropped), so the steps {0, 1, 1} show a 2 s action at t 0, 0.5 and 1.
    template <class Read>
    auto runSampling(CCAction* action, Read read, const std::vector<ccTime>& steps = {0, 1, 1}) {
        std::vector<decltype(read())> seen;
        if (!node->isRunning()) node->onEnter();
        node->runAction(action);
        for (ccTime dt : steps) {
            tick(dt);
            seen.push_back(read());
        }
        return seen;
    }
    Log take() { return std::exchange(log, {}); }

    Log log;
    CCNode* node = CCNode::node();
};

}  // namespace nimbrel2d::test
