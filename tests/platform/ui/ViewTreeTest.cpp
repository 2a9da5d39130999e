/*
 * Checks the view tree: subview order, moving a view between superviews, tag search, numeric
 * handles, window changes across a subtree, the responder chain through a view controller, and
 * lazy loading of a controller's view. Small test subclasses record what reaches them into vectors
 * that the tests then compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Event.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Expect.h"

namespace platform::ui {
namespace {

// Tags in subviews() order, back first and front last.
std::vector<int> tagsOf(const View& view) {
    std::vector<int> tags;
    for (const Ref<View>& subview : view.subviews()) tags.push_back(subview->tag());
    return tags;
}

Ref<View> tagged(int tag) {
    auto view = makeRef<View>();
    view->setTag(tag);
    return view;
}

TEST(ViewTree, SubviewsKeepTheirOrderFrontLast) {
    auto parent = makeRef<View>();
    auto a = tagged(1), b = tagged(2), c = tagged(3), d = tagged(4);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewAtIndex(c, 0);
    EXPECT_EQ((std::vector<int>{3, 1, 2}), tagsOf(*parent));
    parent->insertSubviewBelowSubview(d, b);
    EXPECT_EQ((std::vector<int>{3, 1, 4, 2}), tagsOf(*parent));
    // c is already a subview, so it is moved rather than added twice: it leaves index 0 and lands
    // just above b, giving 1, 4, 2, 3.
    parent->insertSubviewAboveSubview(c, b);
    EXPECT_EQ((std::vector<int>{1, 4, 2, 3}), tagsOf(*parent));
    parent->bringSubviewToFront(a);
    parent->sendSubviewToBack(c);
    EXPECT_EQ((std::vector<int>{3, 4, 2, 1}), tagsOf(*parent));
    d->removeFromSuperview();
    EXPECT_EQ(nullptr, d->superview());
    EXPECT_EQ((std::vector<int>{3, 2, 1}), tagsOf(*parent));
}

TEST(ViewTree, AViewMovesFromItsOldSuperviewAndRefusesToContainItself) {
    auto first = makeRef<View>(), second = makeRef<View>(), child = makeRef<View>();
    first->addSubview(child);
    second->addSubview(child);
    EXPECT_TRUE(first->subviews().empty());
    EXPECT_EQ(second.get(), child->superview());
    // second is child's superview, so this would make a cycle; this call and adding child to
    // itself both fail with the same message.
    EXPECT_ASSERTION(child->addSubview(second), "a view cannot contain itself or nothing");
    EXPECT_ASSERTION(child->addSubview(child), "a view cannot contain itself or nothing");
}

TEST(ViewTree, ViewWithTagSearchesDepthFirstFromItself) {
    auto root = tagged(1), branch = tagged(2), leaf = tagged(3), later = tagged(3);
    root->addSubview(branch);
    branch->addSubview(leaf);
    root->addSubview(later);
    // The search checks the view itself before its subviews.
    EXPECT_EQ(root.get(), root->viewWithTag(1));
    // Two views carry tag 3; the search finds leaf, under the branch added first, before later.
    EXPECT_EQ(leaf.get(), root->viewWithTag(3));
    EXPECT_EQ(nullptr, root->viewWithTag(9));
}

TEST(ViewTree, AHandleNamesItsViewOnlyWhileTheViewLives) {
    auto first = makeRef<View>(), second = makeRef<View>();
    const std::int64_t handle = first->handle();
    EXPECT_EQ(handle, first->handle());
    EXPECT_NE(handle, second->handle());
    EXPECT_EQ(first.get(), View::viewForHandle(handle));
    EXPECT_EQ(second.get(), View::viewForHandle(second->handle()));
    EXPECT_EQ(nullptr, View::viewForHandle(0));

    // Dropping the only Ref ends the view; after that its handle no longer resolves, and a new
    // view gets a different number.
    first = nullptr;
    EXPECT_EQ(nullptr, View::viewForHandle(handle));
    auto later = makeRef<View>();
    EXPECT_NE(handle, later->handle()) << "a gone view's number is never given again";
    EXPECT_EQ(nullptr, View::viewForHandle(handle));
}

/// Records the window it was told about.
class WindowWatcher : public View {
public:
    // window() is already updated when this runs, so the log shows the new window, then nullptr
    // after removal, even though this view is a grandchild.
    void didMoveToWindow() override { seen.push_back(window()); }
    std::vector<Window*> seen;
};

TEST(ViewTree, TheWholeSubtreeJoinsAndLeavesTheWindow) {
    auto window = makeRef<Window>();
    auto branch = makeRef<View>();
    auto leaf = makeRef<WindowWatcher>();
    branch->addSubview(leaf);
    window->addSubview(branch);
    EXPECT_EQ(window.get(), leaf->window());
    branch->removeFromSuperview();
    EXPECT_EQ(nullptr, leaf->window());
    EXPECT_EQ((std::vector<Window*>{window.get(), nullptr}), leaf->seen);
}

/// Records the touches that reach it and keeps them.
class Recorder : public View {
public:
    explicit Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Does not call the base class, so a touch that reaches a Recorder goes no further.
    void touchesBegan(const TouchSet&, Event*) override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

class RecordingController : public ViewController {
public:
    explicit RecordingController(std::vector<std::string>& log) : log_(log) {}
    void touchesBegan(const TouchSet& touches, Event* event) override {
        log_.push_back("controller");
        // The base passes the touch to the next responder, the container, which is why both
        // entries are logged.
        ViewController::touchesBegan(touches, event);
    }

private:
    std::vector<std::string>& log_;
};

TEST(ViewTree, UnhandledTouchesClimbThroughTheControllerToTheSuperview) {
    std::vector<std::string> log;
    auto window = makeRef<Window>();
    auto container = makeRef<Recorder>(log, "container");
    window->addSubview(container);
    auto controller = makeRef<RecordingController>(log);
    container->addSubview(controller->view());
    auto button = makeRef<View>();
    controller->view()->addSubview(button);

    // A controller's view answers to its controller, and the controller answers to its view's
    // superview; the plain button and view pass the touch up without logging.
    EXPECT_EQ(controller.get(), controller->view()->nextResponder());
    EXPECT_EQ(container.get(), controller->nextResponder());
    EXPECT_EQ(window.get(), container->nextResponder());
    EXPECT_EQ(nullptr, window->nextResponder());
    auto event = makeRef<Event>(0, TouchSet{});
    button->touchesBegan(TouchSet{}, event.get());
    EXPECT_EQ((std::vector<std::string>{"controller", "container"}), log);
}

TEST(ViewTree, AControllerLoadsItsViewOnceWhenFirstAsked) {
    class Counting : public ViewController {
    public:
        void viewDidLoad() override { ++loads; }
        int loads = 0;
    };
    auto controller = makeRef<Counting>();
    EXPECT_FALSE(controller->isViewLoaded());
    // The first call to view() loads the view and runs viewDidLoad; later calls return the same
    // view without loading again.
    View* view = controller->view();
    EXPECT_EQ(view, controller->view());
    EXPECT_EQ(1, controller->loads);
    // A loaded view with no frame set fills 768 by 1024.
    EXPECT_EQ(CGRectMake(0, 0, 768, 1024), view->frame());
}

}  // namespace
}  // namespace platform::ui
