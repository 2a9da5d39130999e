/*
 * Keeps the score server's host and this device's identifier as process-wide settings, builds
 * server URLs from them, and percent-encodes form and query values. Both settings live in
 * function-local statics. The identifier is computed on first use from the machine id unless set,
 * and stays until it is set again.
 */
#include "libs/nimbrellive/CLScoreServerSettings.h"

#include <fstream>
#include <iterator>

#include "platform/bytes/PercentEncoding.h"
#include "platform/net/MD5.h"

namespace nimbrellive {

namespace {

std::string& hostSetting() {
    // A function-local static is built on first call, so no other global's start-up order matters.
    static std::string host;
    return host;
}

std::optional<std::string>& deviceSetting() {
    static std::optional<std::string> identifier;
    return identifier;
}

/// The machine's identity is not sent as it is: only a digest of it, which names this device to the
/// score server and to nobody else.
std::string machineDeviceIdentifier() {
    std::ifstream file("/etc/machine-id");
    // If the file cannot be read, machine is empty and the digest covers only the fixed prefix.
    const std::string machine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return platform::net::md5Hex("nimbrellive device " + machine);
}

}  // namespace

const std::string& CLScoreServerSettings::host() { return hostSetting(); }

void CLScoreServerSettings::setHost(std::string host) { hostSetting() = std::move(host); }

std::optional<platform::net::URL> CLScoreServerSettings::urlForPath(std::string_view pathAndQuery) {
    if (host().empty()) return std::nullopt;
    // An empty host gives no URL at all, which keeps requestFor from sending anything.
    return platform::net::URL::parse("http://" + host() + std::string(pathAndQuery));
}

const std::string& CLScoreServerSettings::deviceIdentifier() {
    // Computed once and cached; later calls return the same string.
    if (!deviceSetting()) deviceSetting() = machineDeviceIdentifier();
    return *deviceSetting();
}

void CLScoreServerSettings::setDeviceIdentifier(std::string identifier) {
    deviceSetting() = std::move(identifier);
}

std::string encodeData(std::string_view text) {
    // Letters and digits are left as they are; the characters listed here also stay unescaped, and
    // every other byte is escaped.
    return platform::bytes::percentEncode(text, "-._~!$'()*,/:;?@");
}

}  // namespace nimbrellive
