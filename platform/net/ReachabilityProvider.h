#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class RunLoop;
}

namespace platform::net {

/// What the system knows of the way to a target, as bits.
enum ReachabilityFlag : std::uint32_t {
    kReachabilityTransientConnection = 0x1,
    kReachabilityReachable = 0x2,
    kReachabilityConnectionRequired = 0x4,
    kReachabilityConnectionOnTraffic = 0x8,
    kReachabilityInterventionRequired = 0x10,
    kReachabilityConnectionOnDemand = 0x20,
    kReachabilityIsLocalAddress = 0x10000,
    kReachabilityIsDirect = 0x20000,
    kReachabilityIsWWAN = 0x40000,
};

/// A host name, or an IPv4 address in network byte order.
struct ReachabilityTarget {
    std::string hostName;
    std::uint32_t address = 0;
};

/// Answers how a target can be reached and tells when the network changed. The system's provider
/// is used unless a test installs its own.
class ReachabilityProvider {
public:
    virtual ~ReachabilityProvider() = default;

    /// The target's flags; nullopt when they cannot be read.
    virtual std::optional<std::uint32_t> flags(const ReachabilityTarget& target) = 0;

    /// Something being watched; watching ends when it is destroyed.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    /// Calls `changed` on `loop` (default mode) whenever the network may have changed; nullptr
    /// when the system refuses to watch.
    virtual std::unique_ptr<Watch> watch(RunLoop& loop, std::function<void()> changed) = 0;

    static ReachabilityProvider& shared();
    /// Installs a provider (nullptr: the system's again).
    static void setShared(std::shared_ptr<ReachabilityProvider> provider);
};

/// The Linux provider: a name is looked up, then a route to its address checked with a socket that
/// sends nothing; the any-address asks for a default route, the link-local network for an address
/// of the machine in it. Changes come from a routing netlink socket.
class SystemReachabilityProvider : public ReachabilityProvider {
public:
    std::optional<std::uint32_t> flags(const ReachabilityTarget& target) override;
    std::unique_ptr<Watch> watch(RunLoop& loop, std::function<void()> changed) override;
};

}  // namespace platform::net
