/*
 * Tests manual reference counting on Object, Ref's ownership of objects, autorelease pools and
 * their nesting, factory helpers that release or autorelease, and the assertion and exception
 * helpers. Tracked increments a counter owned by the test in its destructor, so each test can see
 * exactly when the final release happened. An object made with new starts at retain count 1, and
 * the creator owns that count.
 */
#include <gtest/gtest.h>

#include "platform/foundation/AutoreleasePool.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "tests/support/Expect.h"

namespace platform {
namespace {

/// Counts destructions so tests can see exactly when the last reference went.
class Tracked : public Object {
public:
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }

private:
    // Points at a counter in the test, which must outlive the object.
    int* destroyed_;
};

/// Autoreleases another object while it is being destroyed, as a dealloc that drops a member may.
class AutoreleasesOnDestruction : public Object {
public:
    explicit AutoreleasesOnDestruction(Object* other) : other_(other) {}
    // Autoreleasing during destruction makes the pool receive a new entry while it is draining.
    ~AutoreleasesOnDestruction() override { other_->autorelease(); }

private:
    Object* other_;
};

TEST(Object, RetainReleaseAndDestruction) {
    int destroyed = 0;
    // new gives a count of 1. retain raises it to 2. The first release leaves the object alive;
    // the second takes it to 0 and destroys it.
    auto* object = new Tracked(&destroyed);
    EXPECT_EQ(1u, object->retainCount());
    object->retain();
    EXPECT_EQ(2u, object->retainCount());
    object->release();
    EXPECT_EQ(0, destroyed);
    object->release();
    EXPECT_EQ(1, destroyed);
}

TEST(Object, DescriptionNamesTheClassWithoutNamespace) {
    Ref<Tracked> object;
    int destroyed = 0;
    // adopt takes over the count of 1 from new without retaining again.
    object = Ref<Tracked>::adopt(new Tracked(&destroyed));
    EXPECT_EQ("Tracked", object->className());
    // find returning 0 means the description starts with the bare class name followed by a hex
    // address.
    EXPECT_EQ(0u, object->description().find("<Tracked = 0x"));
}

TEST(AutoreleasePool, ReleasesOncePerAutoreleaseWhenDrained) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    {
        AutoreleasePool pool;
        // The count goes from 1 to 2. Two autoreleases leave two pending entries, and draining at
        // the end of the scope releases twice, so the count reaches 0 and destroyed becomes 1.
        object->retain();
        object->autorelease();
        object->autorelease();
        EXPECT_EQ(2u, AutoreleasePool::pendingCount());
    }
    EXPECT_EQ(1, destroyed);
}

TEST(AutoreleasePool, InnermostPoolCollectsAndOuterKeepsItsOwn) {
    int outerDestroyed = 0, innerDestroyed = 0;
    AutoreleasePool outer;
    // autoreleased uses the innermost pool, here outer. The inner pool's drain at its scope end
    // releases only the object added while inner was innermost.
    autoreleased(new Tracked(&outerDestroyed));
    {
        AutoreleasePool inner;
        autoreleased(new Tracked(&innerDestroyed));
    }
    EXPECT_EQ(1, innerDestroyed);
    EXPECT_EQ(0, outerDestroyed);
    // drain releases outer's pending object while the pool itself stays in scope.
    outer.drain();
    EXPECT_EQ(1, outerDestroyed);
}

TEST(AutoreleasePool, DrainsObjectsAutoreleasedWhileDraining) {
    int destroyed = 0;
    {
        AutoreleasePool pool;
        auto* late = new Tracked(&destroyed);
        // When the pool releases this object, its destructor autoreleases late into the same pool
        // mid-drain. destroyed being 1 shows the drain released that late entry too.
        autoreleased(new AutoreleasesOnDestruction(late));
    }
    EXPECT_EQ(1, destroyed);
}

TEST(Ref, HoldsOneReferenceAndAdoptsFreshObjects) {
    int destroyed = 0;
    {
        Ref<Tracked> owner = makeRef<Tracked>(&destroyed);
        EXPECT_EQ(1u, owner->retainCount());
        // Copying retains, taking the count to 2. Moving leaves copy null without changing the
        // count. Assigning nullptr releases, bringing it back to 1.
        Ref<Object> copy = owner;
        EXPECT_EQ(2u, owner->retainCount());
        Ref<Object> moved = std::move(copy);
        EXPECT_EQ(nullptr, copy.get());
        EXPECT_EQ(2u, owner->retainCount());
        moved = nullptr;
        EXPECT_EQ(1u, owner->retainCount());
    }
    EXPECT_EQ(1, destroyed);
}

TEST(Ref, RetainsARawPointerItIsGiven) {
    int destroyed = 0;
    auto* object = new Tracked(&destroyed);
    {
        // A Ref built from a raw pointer retains it, unlike adopt. The count goes from 1 to 2, and
        // the test still holds its own reference after the Ref ends.
        Ref<Tracked> ref(object);
        EXPECT_EQ(2u, object->retainCount());
        ref = ref.get();  // self-assignment keeps the object alive
        EXPECT_EQ(2u, object->retainCount());
    }
    EXPECT_EQ(1u, object->retainCount());
    object->release();
    EXPECT_EQ(1, destroyed);
}

TEST(Factories, ReleaseWhatInitRefusedAndAutoreleaseTheRest) {
    int destroyed = 0;
    {
        AutoreleasePool pool;
        // false means the object's initialisation was refused: it is released at once and nullptr
        // is returned. true autoreleases it into the current pool instead, so it dies at the
        // drain.
        EXPECT_EQ(nullptr, autoreleaseIfInitialised(new Tracked(&destroyed), false));
        EXPECT_EQ(1, destroyed);
        Tracked* made = autoreleaseIfInitialised(new Tracked(&destroyed), true);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(1u, AutoreleasePool::pendingCount());
    }
    EXPECT_EQ(2, destroyed);
}

TEST(Assertions, ReachTheInstalledHandlerWithMessageFileAndLine) {
    try {
        // The message is formatted printf-style. The handler in place here throws
        // AssertionFailure, which carries the message and the source location of the assertion.
        PF_ASSERT(1 + 1 == 3, "Invalid index %d", 7);
        FAIL() << "the assertion did not fire";
    } catch (const AssertionFailure& failure) {
        EXPECT_EQ("Invalid index 7", failure.message);
        EXPECT_NE(std::string::npos, failure.file.find("ObjectTest.cpp"));
        EXPECT_GT(failure.line, 0);
    }
    EXPECT_ASSERTION(PF_ASSERT(false, "Argument must be non-nil"), "Argument must be non-nil");
}

TEST(Exceptions, CarryNameAndFormattedReason) {
    // The reason is formatted printf-style. EXPECT_RAISES checks both the exception's name string
    // and the formatted reason.
    EXPECT_RAISES(raise(kRangeException, "index out of range in objectAtIndex(%d)", 3), "NSRangeException",
                  "index out of range in objectAtIndex(3)");
}

}  // namespace
}  // namespace platform
