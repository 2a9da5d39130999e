/*
 * Tests interval actions: how a step turns frame time into progress, how sequences, spawns and
 * repeats split one progress value among their inner actions, and how copies and reverses are
 * built. Each Recorder comes from rec(name, duration) and writes "name start", "name <progress>"
 * and "name stop" to the shared log. The assertions compare that log line by line. In most tests
 * drive starts an action on the node and then passes each listed value to update as progress from
 * 0 to 1. The first test instead calls step itself, with frame times in seconds.
 */
#include <gtest/gtest.h>

#include "libs/nimbrel2d/CCActionInterval.h"
#include "tests/libs/nimbrel2d/ActionRecorders.h"
#include "tests/support/Expect.h"

namespace nimbrel2d::test {
namespace {

using platform::Ref;

/// A plain interval action without a reverse.
class Plain : public CCActionInterval {
public:
    // copy returns nullptr because no test here copies a Plain; the class exists only to reach the
    // base class's init and reverse.
    Plain* copy() const override { return nullptr; }
};

class IntervalActionTest : public ActionTestBase {};

TEST_F(IntervalActionTest, IntervalStepDropsTheFirstTimeAndCapsProgress) {
    Recorder* r = rec("r", 2);
    r->startWithTarget(node);
    // The first step only starts the clock and reports 0. The later steps give elapsed times of
    // 0.5, 1.5 and 2.5 over a duration of 2, which is 0.25, 0.75 and 1.25, and the last is capped
    // at 1.
    for (ccTime dt : {0.5f, 0.5f, 1.0f, 1.0f}) r->step(dt);
    EXPECT_EQ((Log{"r start", "r 0", "r 0.25", "r 0.75", "r 1"}), log);
    EXPECT_TRUE(r->isDone());

    Recorder* zero = rec("z", 0);
    // A duration of 0 is stored as the float epsilon, so dividing by the duration never divides by
    // zero.
    EXPECT_EQ(1.1920929e-07f, zero->duration());
    log.clear();
    zero->startWithTarget(node);
    zero->step(0.1f);
    // The first step is dropped, so the action is not yet done after it; the second step's 0.1 s
    // far exceeds the epsilon duration and is capped to 1.
    EXPECT_FALSE(zero->isDone());
    zero->step(0.1f);
    EXPECT_TRUE(zero->isDone());
    EXPECT_EQ((Log{"z start", "z 0", "z 1"}), log);

    auto plain = Ref<Plain>::adopt(new Plain);
    EXPECT_ASSERTION((void)plain->init(), "IntervalActionInit: Init not supported. Use InitWithDuration");
    EXPECT_ASSERTION(plain->reverse(), "CCIntervalAction: reverse not implemented.");
}

TEST_F(IntervalActionTest, SequenceSplitsTimeBetweenItsHalves) {
    // The two 1 s halves make a 2 s sequence that switches at progress 0.5. Progress 0.25 gives
    // move 0.5; 0.75 finishes and stops move, then starts fade at 0.5; 1.0 gives fade 1.
    drive(CCSequence::actionOne(rec("move", 1), rec("fade", 1)), {0.25f, 0.75f, 1.0f});
    EXPECT_EQ((Log{"move start", "move 0.5", "move 1", "move stop", "fade start", "fade 0.5", "fade 1"}),
              log);

    log.clear();  // an instant first half runs whole on the first step
    // The first step of 0.1 is dropped, so the sequence gets progress 0. A zero-length first half
    // is still run to 1 and stopped, and the second half then starts at 0.
    CCFiniteTimeAction* withInstant = CCSequence::actionOne(Blip::make("blip", log), rec("fade", 1));
    withInstant->startWithTarget(node);
    withInstant->step(0.1f);
    EXPECT_EQ((Log{"blip start", "blip 1", "blip stop", "fade start", "fade 0"}), log);

    log.clear();  // played backwards the first call lands in the second half
    // Reverse time maps progress p to 1 − p. Progress 0 reaches the sequence as 1, which runs a
    // through to its end, then b to 1. Progress 0.75 reaches it as 0.25: b is finished at 1 and
    // stopped, and a restarts at 0.5.
    drive(CCReverseTime::actionWithAction(CCSequence::actionOne(rec("a", 1), rec("b", 1))), {0, 0.75f});
    EXPECT_EQ((Log{"a start", "a 1", "a stop", "b start", "b 1", "b 1", "b stop", "a start", "a 0.5"}), log);
}

TEST_F(IntervalActionTest, SequenceAndSpawnLists) {
    Recorder* only = rec("only", 1);
    // A list of one action returns that action itself, not a wrapper around it.
    Recorder* itself = CCSequence::actions(only);
    EXPECT_EQ(only, itself);
    EXPECT_EQ(nullptr, CCSpawn::actions(static_cast<Recorder*>(nullptr)));
    // A missing part anywhere gives no composite rather than a shorter one.
    EXPECT_EQ(nullptr, CCSequence::actions(nullptr, only));
    EXPECT_EQ(nullptr, CCSequence::actions(rec("a", 1), rec("b", 2), nullptr, rec("c", 9)));
    EXPECT_EQ(nullptr, CCSpawn::actions(rec("a", 1), rec("b", 2), nullptr));
    // A sequence's duration is the sum of its parts: 1 + 1 + 1.
    EXPECT_EQ(3, CCSequence::actions(rec("a", 1), rec("b", 1), rec("c", 1))->duration());
    // A spawn's duration is the longest of its parts: the maximum of 1, 2 and 0.5.
    EXPECT_EQ(2, CCSpawn::actions(rec("a", 1), rec("b", 2), rec("c", 0.5f))->duration());
    auto sequence = Ref<CCSequence>::adopt(new CCSequence);
    EXPECT_ASSERTION((void)sequence->initOne(nullptr, only), "Sequence: argument one must be non-nil");
    EXPECT_ASSERTION((void)sequence->initOne(only, nullptr), "Sequence: argument two must be non-nil");
    auto spawn = Ref<CCSpawn>::adopt(new CCSpawn);
    EXPECT_ASSERTION((void)spawn->initOne(nullptr, only), "Spawn: argument one must be non-nil");
    EXPECT_ASSERTION((void)spawn->initOne(only, nullptr), "Spawn: argument two must be non-nil");
}

TEST_F(IntervalActionTest, SpawnPadsTheShorterAction) {
    CCSpawn* spawn = CCSpawn::actionOne(rec("long", 2), rec("short", 0.5f));
    EXPECT_EQ(2, spawn->duration());
    // The 0.5 s action fills a quarter of the 2 s spawn. Progress 0.125 is 0.25 s, which is short
    // 0.5. At 0.5 short has run its 0.5 s and is finished and stopped, while long reaches 0.5.
    drive(spawn, {0.125f, 0.5f, 1.0f});
    // The padded short action is a sequence, which starts it on its first update.
    EXPECT_EQ((Log{"long start", "long 0.125", "short start", "short 0.5", "long 0.5", "short 1",
                   "short stop", "long 1"}),
              log);
}

TEST_F(IntervalActionTest, RepeatRunsPassesAndNeverOvershoots) {
    CCRepeat* repeat = CCRepeat::actionWithAction(rec("r", 1), 3);
    EXPECT_EQ(3, repeat->duration());
    drive(repeat, {0.5f});
    EXPECT_EQ((Log{"r start", "r 1", "r stop", "r start", "r 0.5"}), log);
    EXPECT_FALSE(repeat->isDone());
    // update(1.0) runs the last of the three passes to its end, which marks the repeat done.
    repeat->update(1.0f);
    EXPECT_TRUE(repeat->isDone());

    // One long frame from 0.1 to the end completes each pass at 1 instead of driving one pass to 2.
    log.clear();
    CCRepeat* jumpy = CCRepeat::actionWithAction(rec("j", 1), 3);
    drive(jumpy, {0.1f, 1.0f});
    // Progress 0.1 of 3 passes is 0.3 of the first pass. Progress 1.0 is 3 passes, so each
    // remaining pass gets exactly 1.
    EXPECT_EQ((Log{"j start", "j 0.3", "j 1", "j stop", "j start", "j 1", "j stop", "j start", "j 1"}), log);
    EXPECT_TRUE(jumpy->isDone());

    log.clear();
    CCRepeat* skip = CCRepeat::actionWithAction(rec("s", 1), 4);
    // 0.1 × 4 passes is 0.4. 0.8 × 4 is 3.2, so three passes end at 1 and the fourth starts at
    // 0.2.
    drive(skip, {0.1f, 0.8f});  // 0.4 of a pass to 3.2 passes
    EXPECT_EQ((Log{"s start", "s 0.4", "s 1", "s stop", "s start", "s 1", "s stop", "s start", "s 1",
                   "s stop", "s start", "s 0.2"}),
              log);

    // A frame that lands exactly on the end of a pass completes it; the next pass starts at 0.
    log.clear();
    CCRepeat* exact = CCRepeat::actionWithAction(rec("e", 1), 2);
    drive(exact, {0.25f, 0.5f, 0.75f});
    // Progress 0.5 of 2 passes is exactly the end of pass one, so e reaches 1, stops and restarts
    // at 0. Then 0.75 gives 1.5 passes, which is e 0.5.
    EXPECT_EQ((Log{"e start", "e 0.5", "e 1", "e stop", "e start", "e 0", "e 0.5"}), log);
}

TEST_F(IntervalActionTest, CopiesCarryTheirConstructionValuesAndAreIndependent) {
    // Duration 1 + 0.5 × 4 = 3; the tag of 5 is not carried into the copy.
    CCSequence* original = CCSequence::actionOne(rec("a", 1), CCRepeat::actionWithAction(rec("b", 0.5f), 4));
    original->setTag(5);
    auto copy = Ref<CCSequence>::adopt(original->copy());
    EXPECT_NE(original, copy.get());
    EXPECT_EQ(3, copy->duration());
    EXPECT_EQ(kCCActionTagInvalid, copy->tag());
    // Running the copy leaves the original untouched.
    log.clear();
    drive(copy, {0.5f, 1.0f});
    EXPECT_EQ("b 1", log.back());
    // The original was never started, so it still has no target after its copy has run.
    EXPECT_EQ(nullptr, original->target());

    auto speedCopy = Ref<CCSpeed>::adopt(CCSpeed::actionWithAction(rec("s", 2), 3)->copy());
    EXPECT_EQ(3, speedCopy->speed());
    auto delayCopy = Ref<CCDelayTime>::adopt(CCDelayTime::actionWithDuration(4)->copy());
    EXPECT_EQ(4, delayCopy->duration());
    auto repeatCopy = Ref<CCReverseTime>::adopt(CCReverseTime::actionWithAction(rec("r", 2))->copy());
    EXPECT_EQ(2, repeatCopy->duration());
}

TEST_F(IntervalActionTest, Reverses) {
    CCSequence* back = CCSequence::actionOne(rec("a", 1), rec("b", 1))->reverse();
    drive(back, {0.25f, 0.75f});
    EXPECT_EQ((Log{"b' start", "b' 0.5", "b' 1", "b' stop", "a' start", "a' 0.5"}), log);

    EXPECT_EQ(3, CCDelayTime::actionWithDuration(3)->reverse()->duration());
    EXPECT_EQ(6, CCRepeat::actionWithAction(rec("r", 2), 3)->reverse()->duration());

    Recorder* inner = rec("inner", 2);
    // Reversing a reverse-time action gives a new action with the inner action's 2 s duration, not
    // the inner action itself.
    CCActionInterval* undone = CCReverseTime::actionWithAction(inner)->reverse();
    EXPECT_NE(inner, undone);
    EXPECT_EQ(2, undone->duration());
    // Reverse time around an instant action gives no reverse at all.
    EXPECT_EQ(nullptr, CCReverseTime::actionWithAction(Blip::make("blip", log))->reverse());

    Blip* blip = Blip::make("blip", log);
    // An instant action's reverse is a different object with zero duration.
    CCFiniteTimeAction* blipBack = blip->reverse();
    EXPECT_NE(blip, blipBack);
    EXPECT_EQ(0, blipBack->duration());
}

}  // namespace
}  // namespace nimbrel2d::test
