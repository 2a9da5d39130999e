#include "platform/net/ReachabilityProvider.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/RunLoop.h"

namespace platform::net {

namespace {

constexpr std::uint32_t kLinkLocalNetwork = 0xA9FE0000;  // 169.254.0.0/16, host order
constexpr std::uint32_t kLinkLocalMask = 0xFFFF0000;

// Guards installed across threads in both shared and setShared.
std::mutex providerMutex;
std::shared_ptr<ReachabilityProvider> installed;

bool isLoopback(std::uint32_t hostOrder) { return (hostOrder >> 24) == 127; }

/// Whether the machine has an IPv4 address matching `network` under `mask` (host order).
bool hasAddressIn(std::uint32_t network, std::uint32_t mask) {
    ifaddrs* list = nullptr;
    // A failing getifaddrs reads as no matching address, not as an error.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        found = (ntohl(address->sin_addr.s_addr) & mask) == network;
    }
    // Reached on every path after a successful getifaddrs, including an early match, so the list
    // is always freed.
    freeifaddrs(list);
    return found;
}

bool hasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string interface, destination;
        if (fields >> interface >> destination && destination == "00000000") return true;
    }
    return false;
}

/// Flags of one address (network order): reachable when the system has a route to it.
std::uint32_t flagsOfAddress(std::uint32_t address) {
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(9);
    peer.sin_addr.s_addr = address;
    // A datagram socket's connect only picks a route; nothing is sent.
    const bool routed = connect(probe, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    close(probe);
    // No route gives 0 flags, which means unreachable.
    if (!routed) return 0;
    std::uint32_t flags = kReachabilityReachable;
    // The address arrives in network order, so it is converted before the loopback check.
    if (isLoopback(ntohl(address))) flags |= kReachabilityIsLocalAddress;
    return flags;
}

/// Watches the routing netlink socket from the loop; any message counts as a change.
class NetlinkWatch : public ReachabilityProvider::Watch, public RunLoopSource {
public:
    NetlinkWatch(int socket, std::function<void()> changed) : socket_(socket), changed_(std::move(changed)) {}
    ~NetlinkWatch() override { close(socket_); }

    // Drains every queued message without blocking, so a burst of messages causes one callback per
    // poll.
    void poll(RunLoop&) override {
        char buffer[8192];
        bool changed = false;
        while (recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) changed = true;
        if (changed) changed_();
    }
    void addWatchedDescriptors(std::vector<pollfd>& descriptors) const override {
        // Registers the socket for readable input with the loop.
        descriptors.push_back({socket_, POLLIN, 0});
    }

private:
    int socket_;
    std::function<void()> changed_;
};

/// Keeps the loop's source added while the watch lives.
class LoopWatch : public ReachabilityProvider::Watch {
public:
    LoopWatch(RunLoop& loop, std::shared_ptr<NetlinkWatch> source) : loop_(loop), source_(std::move(source)) {
        // The loop shares ownership of the source while it is added; the destructor removes it by
        // pointer.
        loop_.addSource(source_);
    }
    ~LoopWatch() override { loop_.removeSource(source_.get()); }

private:
    RunLoop& loop_;
    std::shared_ptr<NetlinkWatch> source_;
};

}  // namespace

ReachabilityProvider& ReachabilityProvider::shared() {
    std::lock_guard lock(providerMutex);
    // Created under the lock, so concurrent first calls make a single provider.
    if (!installed) installed = std::make_shared<SystemReachabilityProvider>();
    return *installed;
}

void ReachabilityProvider::setShared(std::shared_ptr<ReachabilityProvider> provider) {
    std::lock_guard lock(providerMutex);
    installed = std::move(provider);
}

std::optional<std::uint32_t> SystemReachabilityProvider::flags(const ReachabilityTarget& target) {
    if (!target.hostName.empty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        // A resolver failure answers 0 flags rather than nullopt.
        if (getaddrinfo(target.hostName.c_str(), nullptr, &hints, &found) != 0 || !found) return 0u;
        // Only the first result is probed, and it is copied out before freeaddrinfo releases it.
        const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
        return flagsOfAddress(address);
    }
    const std::uint32_t hostOrder = ntohl(target.address);
    if (hostOrder == 0) return hasDefaultRoute() ? kReachabilityReachable : 0u;
    // A link-local target counts as reachable and direct whenever some interface holds a
    // link-local address; no route is probed.
    if ((hostOrder & kLinkLocalMask) == kLinkLocalNetwork)
        return hasAddressIn(kLinkLocalNetwork, kLinkLocalMask)
                   ? kReachabilityReachable | kReachabilityIsDirect
                   : 0u;
    return flagsOfAddress(target.address);
}

std::unique_ptr<ReachabilityProvider::Watch> SystemReachabilityProvider::watch(
    RunLoop& loop, std::function<void()> changed) {
    // Non-blocking, so recv in poll never waits; close-on-exec keeps the socket out of child
    // processes.
    const int socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (socket < 0) return nullptr;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // Joins the link, IPv4 address and IPv4 route groups, so a change to any of them wakes the
    // watch.
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // No NetlinkWatch owns the socket yet, so it is closed here.
        close(socket);
        return nullptr;
    }
    // A null result on failure means no change notifications.
    return std::make_unique<LoopWatch>(loop, std::make_shared<NetlinkWatch>(socket, std::move(changed)));
}

}  // namespace platform::net
