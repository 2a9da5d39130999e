#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ProxySettings.h"
#include "platform/net/URL.h"

namespace platform {
class RunLoop;
}

namespace quillet {

/// The proxies a proxy auto-configuration answer names, in its order: "DIRECT" (going straight
/// there), "PROXY host:port" (HTTP), "SOCKS host:port" and "SOCKS5 host:port", separated by ";".
/// Entries of other kinds or unreadable ones are passed over; nullopt when none is left.
std::optional<std::vector<platform::net::Proxy>> proxiesFromScriptAnswer(std::string_view answer);

/// Runs a proxy auto-configuration script for the URL in a process of its own, limited in processor
/// time, memory and wall-clock time, with no file it may write and no environment; the script
/// reaches nothing beyond the engine's name look-ups. nullopt when the script cannot be run to an
/// answer we can use: it throws, loops, is not a script, or names no proxy.
std::optional<std::vector<platform::net::Proxy>> proxiesFromScript(const std::string& script,
                                                                   const platform::net::URL& url);

/// The process that runs the scripts: libexec/quillet-proxy-script beside the executable, else
/// libexec/vantorals/quillet-proxy-script under its install prefix, else the one of the build folder
/// the program was built in (platform::FileLocations::shippedFile).
const std::string& proxyScriptRunnerPath();

/// The proxies auto-configuration scripts name, as a request needs them: a script is fetched once
/// and kept, with its answers, for five minutes, per script URL (a few scripts and a few hundred
/// answers each at most, the least recently used going first), as browsers do. A script that cannot
/// be fetched is not kept: the next request tries again.
/// Threads: safe from any thread.
class HXProxyScriptCache {
public:
    /// Empty: the script cannot be loaded (go straight there); nullopt: it cannot be run to a usable
    /// answer.
    using Answer = std::optional<std::vector<platform::net::Proxy>>;

    static HXProxyScriptCache& shared();

    /// The answer for the URL, fetching the script (given up after `timeoutSeconds` of silence) and
    /// running it on the calling thread where nothing kept serves.
    Answer proxiesFor(const platform::net::URL& url, const std::string& scriptURL, double timeoutSeconds);
    /// The same on a thread of its own; `done` gets the answer through `loop`'s `perform`, so the
    /// caller's thread goes on meanwhile.
    void lookUp(const platform::net::URL& url, const std::string& scriptURL, double timeoutSeconds,
                platform::RunLoop& loop, std::function<void(Answer)> done);

private:
    struct Script {
        std::string url;
        std::string text;
        std::chrono::steady_clock::time_point fetched;
        std::list<std::pair<std::string, Answer>> answers;  // by the URL asked for, the latest first
    };
    /// The kept script of the URL, moved to the front, or nullptr; drops scripts kept too long.
    Script* kept(const std::string& scriptURL);

    std::mutex mutex_;
    std::list<Script> scripts_;  // the latest used first
};

}  // namespace quillet
