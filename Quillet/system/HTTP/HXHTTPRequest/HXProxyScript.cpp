/*
 * Runs proxy auto-configuration scripts in a separate runner process and turns their answers into
 * proxy lists. proxiesFor is the main path. Under mutex_ it looks up the script in the cache
 * through kept, and returns a stored answer when one exists. Otherwise it fetches the script
 * without holding the lock and runs it through proxiesFromScript, which spawns the runner
 * (startRunner), trades bytes with it over a socket pair (exchange) and parses the answer
 * (proxiesFromScriptAnswer, readEntry, isProxyHost). It then takes the lock again to store the
 * result. lookUp runs the same path on a detached thread, and scripts_ is the only shared state.
 */
#include "Quillet/system/HTTP/HXHTTPRequest/HXProxyScript.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string>
#include <thread>

#include "Quillet/system/HTTP/HXHTTPRequest/HXHTTPRequest.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLContents.h"

namespace quillet {

using platform::net::Proxy;
using platform::net::URL;

namespace {

// Scripts longer than 1 MiB (1 << 20 bytes) are turned down before any runner is spawned.
constexpr std::size_t kMaximumScriptSize = 1 << 20;
// How long, and how much, the proxy-script cache keeps.
constexpr auto kScriptLifetime = std::chrono::minutes(5);
// When either limit is passed, the entry at the back of its list goes. Both lists keep the latest
// used first, so that entry is the least recently used.
constexpr std::size_t kMostScriptsKept = 4;
constexpr std::size_t kMostAnswersKept = 256;
// exchange gives up once the answer passes 64 KiB, and runScript then kills the runner.
constexpr std::size_t kMaximumAnswerSize = 64 << 10;
// The runner stops itself after a second of processor time; this also catches one that sleeps.
constexpr auto kWallClockLimit = std::chrono::seconds(3);

/// A proxy's host as an answer may name it: a host name or IPv4 address (letters, digits, "-", "_"
/// and "." only), or an IPv6 address in brackets. Nothing else (a scheme, a user, spaces, line
/// breaks) may reach the connection.
bool isProxyHost(std::string_view host) {
    // "[::1]" is checked as "::1" by inet_pton. The size above 2 rejects a bare "[]".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string address(host.substr(1, host.size() - 2));
        in6_addr parsed;
        return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
    }
    // A name may not be empty, longer than 253 characters, or start with '-' or '.'.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    for (const char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

/// One entry ("PROXY host:port"); type None with no host for "DIRECT", nullopt when unreadable.
std::optional<Proxy> readEntry(std::string_view entry) {
    // The kind is the text up to the first space or tab. For "PROXY a.b:80" that is "PROXY". An
    // entry with no whitespace can only be a bare "DIRECT".
    const std::size_t space = entry.find_first_of(" \t");
    const std::string_view kind = entry.substr(0, space);
    if (space == std::string_view::npos) {
        if (platform::bytes::equalsIgnoringAsciiCase(kind, "DIRECT")) return Proxy{};
        return std::nullopt;
    }
    Proxy proxy;
    if (platform::bytes::equalsIgnoringAsciiCase(kind, "PROXY"))
        proxy.type = Proxy::HTTP;
    else if (platform::bytes::equalsIgnoringAsciiCase(kind, "SOCKS") ||
             platform::bytes::equalsIgnoringAsciiCase(kind, "SOCKS5"))
        proxy.type = Proxy::SOCKS;
    else
        return std::nullopt;
    // Everything after the kind, trimmed, is "host:port".
    const std::string_view address = platform::bytes::trimmed(entry.substr(space));
    // rfind takes the last colon, so "[::1]:8080" splits into "[::1]" and "8080". A colon at 0
    // means the host is empty.
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view port = address.substr(colon + 1);
    // The whole port must parse and lie in 1..65535. "80x" fails because `end` stops short of the
    // end of the port.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), proxy.port);
    if (error != std::errc() || end != port.data() + port.size() || proxy.port < 1 || proxy.port > 65535)
        return std::nullopt;
    proxy.host = address.substr(0, colon);
    if (!isProxyHost(proxy.host)) return std::nullopt;
    return proxy;
}

/// Closes the descriptor when it goes.
class Descriptor {
public:
    // Takes ownership of `fd`. A negative value is never closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// Resolved once, on the first call, and the same string is returned afterwards.
const std::string& proxyScriptRunnerPath() {
    // Where cmake/Install.cmake puts it under an install prefix.
    static const std::string path = platform::FileLocations::shippedFile(
        "libexec/quillet-proxy-script", "libexec/vantorals/quillet-proxy-script",
        QUILLET_PROXY_SCRIPT_RUNNER);
    return path;
}

namespace {

/// Starts the runner with `channel` as its standard input and output; -1 when it cannot start.
pid_t startRunner(int channel, const URL& url) {
    // In the runner, the one socket serves as both standard input and standard output, and
    // standard error goes to /dev/null.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, channel, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, channel, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else this process holds open (sockets, files) is handed to the script.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The runner gets its own path, the absolute URL and the host as arguments. These strings live
    // until after posix_spawn returns.
    const std::string address = url.absoluteString(), host = url.host();
    const std::string& runner = proxyScriptRunnerPath();
    char* arguments[] = {const_cast<char*>(runner.c_str()), const_cast<char*>(address.c_str()),
                         const_cast<char*>(host.c_str()), nullptr};
    char* environment[] = {nullptr};
    pid_t child = -1;
    // posix_spawn reports failure through its return value, so `child` is set back to -1 for the
    // caller.
    if (posix_spawn(&child, runner.c_str(), &actions, nullptr, arguments, environment) != 0) child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

/// Sends the script and reads the answer until the runner closes its end or the time is up.
bool exchange(int channel, std::string_view script, std::string& answer) {
    // One deadline covers the whole exchange (3 s), however many passes the poll loop takes.
    const auto deadline = std::chrono::steady_clock::now() + kWallClockLimit;
    std::size_t sent = 0;
    // When there is nothing to send, POLLOUT is never asked for. Shutting the write side at once
    // is what lets the runner see the end of its input.
    if (script.empty()) shutdown(channel, SHUT_WR);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // POLLOUT is asked for only while bytes remain unsent. Otherwise poll would keep returning
        // at once.
        pollfd watched{channel, static_cast<short>(POLLIN | (sent < script.size() ? POLLOUT : 0)), 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        // An interrupted poll is retried. A timeout (ready == 0) goes round again, and the next
        // pass finds no time left and returns false.
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        // MSG_NOSIGNAL turns a runner that closes early into an EPIPE error instead of a SIGPIPE.
        // MSG_DONTWAIT allows short writes, which are finished on later passes.
        if (watched.revents & POLLOUT) {
            const ssize_t wrote =
                send(channel, script.data() + sent, script.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (wrote > 0) sent += static_cast<std::size_t>(wrote);
            // Shutting down the write side once all bytes are out tells the runner the script is
            // complete.
            if (sent == script.size()) shutdown(channel, SHUT_WR);
        }
        // On POLLHUP or POLLERR the loop still reads, so recv returns 0 or an error and the loop
        // ends.
        if (watched.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = recv(channel, buffer, sizeof buffer, MSG_DONTWAIT);
            // Reading 0 bytes means the runner closed its end. This is the only way the exchange
            // succeeds.
            if (got == 0) return true;
            if (got < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (got > 0) answer.append(buffer, static_cast<std::size_t>(got));
            if (answer.size() > kMaximumAnswerSize) return false;
        }
    }
}

/// The runner's answer for the script, nullopt when it did not finish well in time.
std::optional<std::string> runScript(const std::string& script, const URL& url) {
    // With SOCK_CLOEXEC, neither end leaks into other processes. Only the descriptors duplicated
    // by the spawn actions reach the runner.
    int channels[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channels) != 0) return std::nullopt;
    const Descriptor ours(channels[0]);
    pid_t child;
    {
        // The parent closes its copy of the runner's end right after spawning. Otherwise the
        // channel would never reach end of file when the runner exits.
        const Descriptor theirs(channels[1]);
        child = startRunner(theirs.get(), url);
    }
    if (child < 0) return std::nullopt;
    std::string answer;
    const bool finished = exchange(ours.get(), script, answer);
    // A runner that overran is killed. Either way it is waited for, retrying on EINTR, so no
    // exited child is left unreaped.
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The answer counts only when the runner exited normally with status 0.
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace

// Each ';'-separated piece is trimmed and read, and unreadable pieces are skipped. "PROXY a:1;
// bogus; DIRECT" gives an HTTP proxy a:1, then direct. A trailing ";" leaves an empty piece, which
// readEntry rejects.
std::optional<std::vector<Proxy>> proxiesFromScriptAnswer(std::string_view answer) {
    std::vector<Proxy> proxies;
    while (!answer.empty()) {
        const std::size_t semicolon = answer.find(';');
        if (std::optional<Proxy> proxy = readEntry(platform::bytes::trimmed(answer.substr(0, semicolon))))
            proxies.push_back(std::move(*proxy));
        answer = semicolon == std::string_view::npos ? std::string_view{} : answer.substr(semicolon + 1);
    }
    if (proxies.empty()) return std::nullopt;
    return proxies;
}

std::optional<std::vector<Proxy>> proxiesFromScript(const std::string& script, const URL& url) {
    if (script.size() > kMaximumScriptSize) return std::nullopt;
    const std::optional<std::string> answer = runScript(script, url);
    if (!answer) return std::nullopt;
    return proxiesFromScriptAnswer(*answer);
}

// Allocated once and never deleted, so it stays valid for detached lookUp threads.
HXProxyScriptCache& HXProxyScriptCache::shared() {
    static auto* const cache = new HXProxyScriptCache;
    return *cache;
}

// The caller must hold mutex_. Age is measured from `fetched`, which use never refreshes, so a
// script expires five minutes after it was fetched. splice moves the node without copying it, so
// the returned pointer stays valid.
HXProxyScriptCache::Script* HXProxyScriptCache::kept(const std::string& scriptURL) {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(scripts_, [&](const Script& script) { return now - script.fetched > kScriptLifetime; });
    const auto found = std::find_if(scripts_.begin(), scripts_.end(),
                                    [&](const Script& script) { return script.url == scriptURL; });
    if (found == scripts_.end()) return nullptr;
    scripts_.splice(scripts_.begin(), scripts_, found);
    return &scripts_.front();
}

// Returns a cached answer when there is one. Otherwise it fetches the script if needed and runs
// it, then caches that answer.
HXProxyScriptCache::Answer HXProxyScriptCache::proxiesFor(const URL& url, const std::string& scriptURL,
                                                          double timeoutSeconds) {
    const std::string asked = url.absoluteString();
    std::optional<std::string> script;
    {
        std::lock_guard lock(mutex_);
        if (Script* held = kept(scriptURL)) {
            const auto answer = std::find_if(held->answers.begin(), held->answers.end(),
                                             [&](const auto& entry) { return entry.first == asked; });
            // Stored answers are returned as they are, including nullopt for a script that could
            // not be run.
            if (answer != held->answers.end()) return answer->second;
            script = held->text;
        }
    }
    // The fetch happens outside the lock, so other look-ups are not held up while it runs.
    if (!script) {
        // Fetched and run without the lock: other look-ups go on meanwhile.
        script = platform::net::contentsOfURL(scriptURL, nullptr, timeoutSeconds);
        // A failed fetch returns an empty list (go straight there) and caches nothing, so the next
        // request fetches again.
        if (!script) return std::vector<Proxy>{};
    }
    Answer answer = proxiesFromScript(*script, url);
    std::lock_guard lock(mutex_);
    // The script is looked up again because other threads may have added or expired it while the
    // lock was released.
    Script* held = kept(scriptURL);
    if (!held) {
        scripts_.push_front({scriptURL, std::move(*script), std::chrono::steady_clock::now(), {}});
        if (scripts_.size() > kMostScriptsKept) scripts_.pop_back();
        held = &scripts_.front();
    }
    // The new answer goes in front. Where the same URL is stored twice, the find_if above reaches
    // the newest first.
    held->answers.emplace_front(asked, answer);
    if (held->answers.size() > kMostAnswersKept) held->answers.pop_back();
    return answer;
}

// url and scriptURL are copied into the thread. `loop` is captured by reference and must outlive
// the look-up.
void HXProxyScriptCache::lookUp(const URL& url, const std::string& scriptURL, double timeoutSeconds,
                                platform::RunLoop& loop, std::function<void(Answer)> done) {
    std::thread([this, url, scriptURL, timeoutSeconds, &loop, done = std::move(done)]() mutable {
        Answer answer = proxiesFor(url, scriptURL, timeoutSeconds);
        // Handed over whole: what `done` holds is let go of on the loop's thread, not this one.
        loop.perform([done = std::move(done), answer = std::move(answer)] { done(answer); });
    }).detach();
}

// Synchronous: the look-up, and any fetch or run, happens on the caller's thread with the default
// timeout.
std::optional<std::vector<Proxy>> HXHTTPRequest::proxiesForURL(const URL& url, const std::string& scriptURL) {
    return HXProxyScriptCache::shared().proxiesFor(url, scriptURL, defaultTimeOutSeconds());
}

}  // namespace quillet
