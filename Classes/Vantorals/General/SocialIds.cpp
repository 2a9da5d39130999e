/*
 * Builds each id pair by joining a fixed prefix per device, the kind and a normalised name.
 */
#include "Classes/Vantorals/General/SocialIds.h"

#include <cctype>

#include "platform/bytes/Text.h"

namespace vantorals {

namespace {

std::string idName(const std::string& name) {
    std::string lowered;
    for (unsigned char c : name)
        lowered += (c == ' ' || c == '-') ? '_' : platform::bytes::asciiLower(char(c));
    return lowered;
}

SocialIds idsOf(const std::string& kind, const std::string& name) {
    const std::string tail = "." + kind + "." + idName(name);
    return {"vantorals.phone" + tail, "vantorals.tablet" + tail};
}

}  // namespace

SocialIds SocialIds::achievement(const std::string& description) { return idsOf("achievement", description); }

SocialIds SocialIds::leaderboard(const std::string& name) { return idsOf("leaderboard", name); }

}  // namespace vantorals
