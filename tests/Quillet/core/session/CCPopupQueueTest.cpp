/*
 * Checks CCPopupQueue, which shows popup notifications one at a time through a factory, in arrival
 * order. The next popup starts only when the current one finishes. Fakes record the session's
 * settings and pad flag, the theme's descriptions and each popup the factory makes. Tests drive
 * the queue by calling finish() on the recorded popups. The last test checks that a finished popup
 * stays retained until the autorelease pool drains.
 */
#include <gtest/gtest.h>

#include "Quillet/core/session/CCPopupQueue.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tests/Quillet/core/session/InterfaceFakes.h"
#include "tests/support/LogCapture.h"

namespace quillet::testing {
namespace {

using PopupKind = CCInterfaceFactory::PopupKind;

class CCPopupQueueTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the pool and the three fakes exist before the
    // queue takes them. The pool is also torn down last.
    platform::AutoreleasePool pool;
    RecordingSession session;
    FakeInterfaceTheme theme;
    RecordingFactory factory;
    CCPopupQueue queue{session, theme, factory};

    std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        for (const auto& popup : factory.popups) titles.push_back(popup->title);
        return titles;
    }
};

TEST_F(CCPopupQueueTest, FivePopupsOneAtATimeInArrivalOrder) {
    const std::vector<std::string> titles = {"Achievement 1", "Achievement 2", "Incoming Challenge",
                                             "Achievement 3", "Incoming Challenge Result"};
    for (const auto& title : titles) queue.presentPopupNotification(title, "body of " + title);
    ASSERT_EQ(shownTitles(), std::vector<std::string>{titles[0]});
    // Finishing popup k shows the next waiting one, so k + 2 popups have been made until all five
    // exist. The queue stays active until the last one finishes.
    for (std::size_t finished = 0; finished < titles.size(); ++finished) {
        EXPECT_TRUE(queue.isPopupActive()) << "before popup " << finished << " finished";
        factory.popups[finished]->finish();
        ASSERT_EQ(factory.popups.size(), std::min(finished + 2, titles.size()));
    }
    EXPECT_EQ(shownTitles(), titles);
    EXPECT_FALSE(queue.isPopupActive());
    // Each shown popup makes the theme current once.
    EXPECT_EQ(session.themeMadeCurrent, int(titles.size()));

    // The queue starts over once it has emptied.
    queue.presentPopupNotification("Achievement 4", "");
    EXPECT_EQ(factory.popups.back()->title, "Achievement 4");
    EXPECT_TRUE(queue.isPopupActive());
}

TEST_F(CCPopupQueueTest, TheWorkaroundPopupOnlyOnThePhoneWithSetting1) {
    struct Case {
        std::optional<platform::Value> setting1;
        bool pad;
        PopupKind expected;
    };
    // The workaround kind appears only off the pad and only when setting 1 is present, whatever
    // its value, even 0. On the pad, or with no setting, the popup is modal.
    const Case cases[] = {
        {std::nullopt, false, PopupKind::Modal},
        {platform::Value("YES"), false, PopupKind::Workaround},
        {platform::Value(0), false, PopupKind::Workaround},
        {platform::Value("YES"), true, PopupKind::Modal},
        {std::nullopt, true, PopupKind::Modal},
    };
    for (const Case& c : cases) {
        // Setting 1 is cleared before each case so a value from the previous case does not carry
        // over. Each popup is finished at the end of its case, so the next case's popup shows at
        // once.
        session.settings.erase(1);
        if (c.setting1) session.settings[1] = *c.setting1;
        session.pad = c.pad;
        queue.presentPopupNotification("Achievement", "");
        EXPECT_EQ(factory.popups.back()->kind, c.expected)
            << "pad " << c.pad << " setting " << c.setting1.has_value();
        factory.popups.back()->finish();
    }
}

TEST_F(CCPopupQueueTest, APopupTheThemeCannotDescribeGivesWayToTheNext) {
    theme.undescribable = {"Broken"};
    queue.presentPopupNotification("First", "");
    queue.presentPopupNotification("Broken", "");
    queue.presentPopupNotification("Last", "");
    testsupport::LogCapture log;
    // Finishing First skips Broken, which the theme cannot describe, logs one error naming it and
    // shows Last.
    factory.popups[0]->finish();
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"First", "Last"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Quillet Error: the popup \"Broken\" has no description in the theme");
    factory.popups[1]->finish();
    EXPECT_FALSE(queue.isPopupActive());
}

TEST_F(CCPopupQueueTest, AFinishedPopupLivesUntilThePoolDrains) {
    queue.presentPopupNotification("Achievement", "");
    platform::Ref<FakePopup> popup = factory.popups[0];
    factory.popups.clear();
    // With the factory's list cleared, the popup is also held by this test's own Ref. Finishing
    // must not lower the count, and draining the pool must leave only that Ref.
    const unsigned held = popup->retainCount();
    popup->finish();
    EXPECT_EQ(popup->retainCount(), held) << "let go of while it was still telling the queue";
    pool.drain();
    EXPECT_EQ(popup->retainCount(), 1u);
}

}  // namespace
}  // namespace quillet::testing
