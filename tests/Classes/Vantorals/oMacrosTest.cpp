/*
 * Checks the oMacros device scaling under each idiom: the tablet multiplies authored values by
 * 2.13333333333, and the phone leaves them as written.
 */
#include <gtest/gtest.h>

#include "Classes/Vantorals/oMacros.h"
#include "tests/Classes/DeviceIdiom.h"

using platform::UserInterfaceIdiom;
using vantorals::oMacros;
using vantorals::test::ScopedIdiom;

TEST(oMacros, TabletScalesByTheAuthoredDecimal) {
    ScopedIdiom tablet(UserInterfaceIdiom::Pad);
    EXPECT_FLOAT_EQ(oMacros::m_MULTIPLIER_IPHONE_IPAD(480), float(480 * 2.13333333333));
    // 480 × 2.13333333333 rounds to exactly 1024 in float.
    EXPECT_EQ(oMacros::m_MULTIPLIER_IPHONE_IPAD(480), 1024.0f);
    // The int form floors: 10 × 2.1333 = 21.33 gives 21.
    EXPECT_EQ(oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(10), 21.0f);
    EXPECT_FLOAT_EQ(oMacros::m_DIVISOR_IPHONE_IPAD(21.3333333333f), 10.0f);
    // The ONE_COORD forms pick their second argument on the tablet and their first on the phone.
    EXPECT_EQ(oMacros::m_ONE_COORD_IPHONE_IPAD_INT_X(1, 2), 2);
    EXPECT_EQ(oMacros::m_ONE_COORD_IPHONE_IPAD_FLOAT_X(1.5f, 2.5f), 2.5f);
    platform::CGPoint scaled = oMacros::m_ccp_SCALE_POS_X(15, 30);
    // 15 and 30 scale to 32 and 64.
    EXPECT_FLOAT_EQ(scaled.x, 32.0f);
    EXPECT_FLOAT_EQ(scaled.y, 64.0f);
    platform::CGPoint picked = oMacros::m_ccp_IPHONE_IPAD_X(1, 2, 3, 4);
    EXPECT_EQ(picked.x, 3);
    EXPECT_EQ(picked.y, 4);
}

TEST(oMacros, PhoneKeepsAuthoredValuesUnfloored) {
    ScopedIdiom phone(UserInterfaceIdiom::Phone);
    EXPECT_EQ(oMacros::m_MULTIPLIER_IPHONE_IPAD(480), 480.0f);
    // On the phone the int form does not floor, so 10.5 stays 10.5.
    EXPECT_EQ(oMacros::m_MULTIPLIER_INT_IPHONE_IPAD(10.5f), 10.5f);
    EXPECT_EQ(oMacros::m_DIVISOR_IPHONE_IPAD(7), 7.0f);
    EXPECT_EQ(oMacros::m_ONE_COORD_IPHONE_IPAD_INT_X(1, 2), 1);
    int a = 0, b = 0;
    EXPECT_EQ(oMacros::m_ONE_COORD_IPHONE_IPAD_ID_X(&a, &b), &a);
    platform::CGPoint scaled = oMacros::m_ccp_SCALE_POS_POINT({15, 30});
    EXPECT_EQ(scaled.x, 15);
    EXPECT_EQ(scaled.y, 30);
}
