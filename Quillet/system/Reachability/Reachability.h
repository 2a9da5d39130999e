#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/net/ReachabilityProvider.h"

namespace quillet {

/// How a target can be reached.
enum NetworkStatus : unsigned {
    NotReachable = 0,
    ReachableViaWWAN = 1,
    ReachableViaWiFi = 2,
};

/// Posted (sender: the Reachability whose target changed, no user info) when the network changed.
inline constexpr const char* kReachabilityChangedNotification = "NetworkReachabilityChangedNotification";

/// Whether one target (a host name or an IPv4 address) can be reached, and by which path; can
/// watch the network and post kReachabilityChangedNotification on the loop that started watching.
class Reachability : public platform::Object {
public:
    PF_NO_FACTORY(Reachability, node);

    static Reachability* reachabilityWithHostName(const std::string& hostName);
    /// `address` is the IPv4 address in network byte order, as a socket address holds it.
    static Reachability* reachabilityWithAddress(std::uint32_t address);
    static Reachability* reachabilityForInternetConnection();
    static Reachability* reachabilityForLocalWiFi();
    /// "a.b.c.d" of the address's four bytes in storage order.
    static std::string makeAddressKey(std::uint32_t address);

    std::string key() const;
    void setKey(const std::string& key);
    bool isEqual(const Reachability* other) const { return other && other->key() == key(); }

    /// Starts posting changes from the current thread's run loop; false when the system refuses.
    [[nodiscard]] bool startNotifier();
    void stopNotifier();

    NetworkStatus currentReachabilityStatus() const;
    NetworkStatus networkStatusForFlags(std::uint32_t flags) const;
    bool isReachable() const;
    bool isReachableViaWWAN() const;
    bool isReachableViaWiFi() const;
    bool isConnectionRequired() const;
    bool connectionRequired() const { return isConnectionRequired(); }
    bool isConnectionOnDemand() const;
    bool isInterventionRequired() const;
    /// The raw flags, 0 when they cannot be read.
    std::uint32_t reachabilityFlags() const;

protected:
    ~Reachability() override;

private:
    Reachability(platform::net::ReachabilityTarget target, std::string key);
    /// Whether the flags could be read with every bit of `required` set and, when `anyOf` is not 0,
    /// one of its bits.
    bool flagsHave(std::uint32_t required, std::uint32_t anyOf = 0) const;

    platform::net::ReachabilityTarget target_;
    mutable std::mutex keyMutex_;
    std::string key_;
    std::unique_ptr<platform::net::ReachabilityProvider::Watch> watch_;
};

}  // namespace quillet
