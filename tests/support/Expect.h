#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Exception.h"

/// Expects `statement` to fail a PF_ASSERT whose message is exactly `expectedMessage`.
#define EXPECT_ASSERTION(statement, expectedMessage)                                   \
    do {                                                                               \
        try {                                                                          \
            statement;                                                                 \
            ADD_FAILURE() << "expected the assertion \"" << (expectedMessage) << "\""; \
        } catch (const ::platform::AssertionFailure& failure) {                        \
            EXPECT_EQ(std::string(expectedMessage), failure.message);                  \
        }                                                                              \
    } while (0)

/// Expects `statement` to raise a named exception with exactly this name and reason.
#define EXPECT_RAISES(statement, expectedName, expectedReason)            \
    do {                                                                  \
        try {                                                             \
            statement;                                                    \
            ADD_FAILURE() << "expected the exception " << (expectedName); \
        } catch (const ::platform::Exception& raised) {                   \
            EXPECT_EQ(std::string(expectedName), raised.name());          \
            EXPECT_EQ(std::string(expectedReason), raised.reason());      \
        }                                                                 \
    } while (0)
