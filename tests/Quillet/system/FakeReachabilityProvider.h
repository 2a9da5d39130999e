/*
 * Stands in for the platform reachability provider in tests: flags are looked up by the target's
 * host name, or by an address key when the host name is empty, and a name with no entry answers
 * with no flags at all. Each FakeWatch adds itself to its provider's list when built and removes
 * itself when destroyed. set() queues every listed watch's callback on that watch's run loop, so
 * watchers hear of a change only once their loop runs. While refuseWatching is set, watch()
 * returns null.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillet/system/Reachability/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ReachabilityProvider.h"

namespace testsupport {

/// Flags set by the test per host name (or address key), and changes announced by hand.
class FakeReachabilityProvider : public platform::net::ReachabilityProvider {
public:
    std::optional<std::uint32_t> flags(const platform::net::ReachabilityTarget& target) override {
        const std::string name =
            target.hostName.empty() ? quillet::Reachability::makeAddressKey(target.address) : target.hostName;
        const auto found = flags_.find(name);
        if (found == flags_.end()) return std::nullopt;
        return found->second;
    }

    class FakeWatch : public Watch {
    public:
        FakeWatch(FakeReachabilityProvider& owner, platform::RunLoop& loop, std::function<void()> changed)
            : owner_(owner), loop_(loop), changed_(std::move(changed)) {
            owner_.watches_.push_back(this);
        }
        // The provider is reached through a plain reference, so a watch must be destroyed before
        // its provider.
        ~FakeWatch() override { std::erase(owner_.watches_, this); }
        void announce() { loop_.perform(changed_); }

    private:
        FakeReachabilityProvider& owner_;
        platform::RunLoop& loop_;
        std::function<void()> changed_;
    };

    std::unique_ptr<Watch> watch(platform::RunLoop& loop, std::function<void()> changed) override {
        if (refuseWatching) return nullptr;
        return std::make_unique<FakeWatch>(*this, loop, std::move(changed));
    }

    /// Sets a target's flags and tells every watcher, as the system would.
    void set(const std::string& name, std::uint32_t flags) {
        flags_[name] = flags;
        // Announces to every watch even when the flags did not change.
        for (FakeWatch* watch : watches_) watch->announce();
    }

    bool refuseWatching = false;

private:
    std::map<std::string, std::uint32_t> flags_;
    std::vector<FakeWatch*> watches_;
};

}  // namespace testsupport
