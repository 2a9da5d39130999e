/*
 * Reads and checks the seven-digit PIN. The scanner counts runs of ASCII digits and takes the
 * first run of exactly seven that a non-digit ends. The validator accepts seven characters that
 * split into digit groups, each with an optional sign.
 */
#include "Quillet/connectors/Twitter/TwitterPin.h"

namespace quillet {

namespace {

constexpr std::size_t kPinLength = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> twitterPinInPageText(std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            ++run;
            continue;
        }
        // Checked only at a non-digit, so a run of 8 goes past 7 without being taken; i - run is
        // the run's first byte.
        if (run == kPinLength) return std::string(text.substr(i - run, run));
        run = 0;
    }
    return std::nullopt;
}

bool validateAuthPin(const std::optional<std::string>& pin) {
    if (!pin || pin->size() != kPinLength) return false;
    const std::string& text = *pin;
    std::size_t at = 0;
    while (at < text.size()) {
        // At most one sign per group; a sign with no digits after it, as in "123456-", fails.
        if (text[at] == '+' || text[at] == '-') ++at;
        const std::size_t digits = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        if (at == digits) return false;
    }
    return true;
}

}  // namespace quillet
