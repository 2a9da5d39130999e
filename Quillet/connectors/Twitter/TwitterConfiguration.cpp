/*
 * Holds the one configuration in a function-local static, built with its defaults on first use;
 * the setter replaces it whole.
 */
#include "Quillet/connectors/Twitter/TwitterConfiguration.h"

namespace quillet {

namespace {

TwitterConfiguration& current() {
    static TwitterConfiguration configuration;
    return configuration;
}

}  // namespace

const TwitterConfiguration& twitterConfiguration() { return current(); }

void setTwitterConfiguration(TwitterConfiguration configuration) { current() = std::move(configuration); }

}  // namespace quillet
