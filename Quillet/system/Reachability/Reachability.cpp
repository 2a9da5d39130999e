/*
 * Wraps a reachability target, either a host name or an IPv4 address, and reads its flag bits
 * through ReachabilityProvider. It turns those bits into a NetworkStatus. The key names the
 * instance, and its value "LocalWiFiConnection" switches on the direct-link rule in
 * networkStatusForFlags. startNotifier registers a watch on the current run loop that posts
 * kReachabilityChangedNotification with this object, and the destructor drops that watch.
 */
#include "Quillet/system/Reachability/Reachability.h"

#include <arpa/inet.h>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace quillet {

using namespace platform::net;

namespace {
// This value is in host order. reachabilityForLocalWiFi converts it with htonl before storing it.
constexpr std::uint32_t kLinkLocalNetwork = 0xA9FE0000;  // 169.254.0.0, host order
// Bits that say nothing about whether a connection must be made first.
constexpr std::uint32_t kPathBits =
    kReachabilityReachable | kReachabilityIsLocalAddress | kReachabilityIsDirect;
}  // namespace

Reachability::Reachability(ReachabilityTarget target, std::string key)
    : target_(std::move(target)), key_(std::move(key)) {}

Reachability::~Reachability() { stopNotifier(); }

Reachability* Reachability::reachabilityWithHostName(const std::string& hostName) {
    if (hostName.empty()) return nullptr;
    // An empty host name gives nullptr. Otherwise the object is handed to the autorelease pool.
    return platform::autoreleased(new Reachability({hostName, 0}, hostName));
}

Reachability* Reachability::reachabilityWithAddress(std::uint32_t address) {
    return platform::autoreleased(new Reachability({"", address}, makeAddressKey(address)));
}

Reachability* Reachability::reachabilityForInternetConnection() {
    Reachability* made = reachabilityWithAddress(0);
    made->setKey("InternetConnection");
    return made;
}

Reachability* Reachability::reachabilityForLocalWiFi() {
    Reachability* made = reachabilityWithAddress(htonl(kLinkLocalNetwork));
    made->setKey("LocalWiFiConnection");
    return made;
}

std::string Reachability::makeAddressKey(std::uint32_t address) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

std::string Reachability::key() const {
    // The key sits behind keyMutex_ because setKey and readers such as networkStatusForFlags may
    // run on different threads.
    std::lock_guard lock(keyMutex_);
    return key_;
}

void Reachability::setKey(const std::string& key) {
    std::lock_guard lock(keyMutex_);
    key_ = key;
}

bool Reachability::startNotifier() {
    // Assigning a new watch replaces any earlier one. The callback captures `this`, which is why
    // the destructor stops the notifier.
    watch_ = ReachabilityProvider::shared().watch(platform::RunLoop::current(), [this] {
        platform::AutoreleasePool pool;
        platform::NotificationCenter::defaultCenter().postNotification(kReachabilityChangedNotification,
                                                                       this);
    });
    // Returns false when the provider gives no watch.
    return watch_ != nullptr;
}

void Reachability::stopNotifier() { watch_.reset(); }

NetworkStatus Reachability::networkStatusForFlags(std::uint32_t flags) const {
    if (!(flags & kReachabilityReachable)) return NotReachable;
    // The local Wi-Fi target counts only as a direct link.
    if (key() == "LocalWiFiConnection")
        return (flags & kReachabilityIsDirect) ? ReachableViaWiFi : NotReachable;
    // WWAN is checked before the connection bits.
    if (flags & kReachabilityIsWWAN) return ReachableViaWWAN;
    const std::uint32_t rest = flags & ~kPathBits;
    if (rest == (kReachabilityTransientConnection | kReachabilityConnectionRequired)) return NotReachable;
    if (rest == 0 || (rest & (kReachabilityTransientConnection | kReachabilityConnectionRequired)))
        return ReachableViaWiFi;
    return NotReachable;
}

std::uint32_t Reachability::reachabilityFlags() const {
    // Without flags the result is 0, which networkStatusForFlags reads as NotReachable.
    return ReachabilityProvider::shared().flags(target_).value_or(0);
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    const std::optional<std::uint32_t> flags = ReachabilityProvider::shared().flags(target_);
    return flags ? networkStatusForFlags(*flags) : NotReachable;
}

bool Reachability::isReachable() const { return currentReachabilityStatus() != NotReachable; }
bool Reachability::isReachableViaWWAN() const { return currentReachabilityStatus() == ReachableViaWWAN; }
bool Reachability::isReachableViaWiFi() const { return currentReachabilityStatus() == ReachableViaWiFi; }

bool Reachability::flagsHave(std::uint32_t required, std::uint32_t anyOf) const {
    const std::optional<std::uint32_t> flags = ReachabilityProvider::shared().flags(target_);
    // Every bit in `required` must be set. When `anyOf` is nonzero, at least one of its bits must
    // be set too. No flags means false.
    return flags && (*flags & required) == required && (anyOf == 0 || (*flags & anyOf) != 0);
}

bool Reachability::isConnectionRequired() const { return flagsHave(kReachabilityConnectionRequired); }

bool Reachability::isConnectionOnDemand() const {
    return flagsHave(kReachabilityConnectionRequired,
                     kReachabilityConnectionOnTraffic | kReachabilityConnectionOnDemand);
}

bool Reachability::isInterventionRequired() const {
    return flagsHave(kReachabilityConnectionRequired | kReachabilityInterventionRequired);
}

}  // namespace quillet
