#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ProxySettings.h"
#include "platform/net/URL.h"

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

}  // namespace quillet
