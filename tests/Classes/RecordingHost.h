/*
 * A test level host that registers itself with GameLevel when constructed and unregisters itself
 * when destroyed. Because of this only one should be alive at a time. The level is built by the
 * replaceable build function. Each notification is appended to calls as a short text, and queries
 * are answered from plain fields a test can set. Trail, menus and panels are empty nodes; the skip
 * panel is remembered so that showPanel can tell it apart from the others.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Vantorals/General/GameLevel.h"
#include "Classes/Vantorals/General/LevelHost.h"
#include "libs/nimbrel2d/CCNode.h"

namespace vantorals::test {

/// A level host that builds the level with a test's function and records what the level tells it.
class RecordingHost : public LevelHost {
public:
    RecordingHost() { GameLevel::setHost(this); }
    ~RecordingHost() override { GameLevel::setHost(nullptr); }

    // By default the build succeeds and adds nothing.
    std::function<bool(GameLevel&)> build = [](GameLevel&) { return true; };
    std::vector<std::string> calls;
    bool graphicsMustBeRemoved = true;
    // Returned by timeScore whatever node is asked about.
    int score = 500;
    std::string levelCivilization = "Rome";
    int number = 3;

    std::string civilization() const override { return levelCivilization; }
    int levelNumber() const override { return number; }
    bool buildLevel(GameLevel& level) override { return build(level); }
    // The loading state is ignored and not recorded.
    void setLevelIsLoading(bool) override {}
    bool levelGraphicsMustBeRemoved() const override { return graphicsMustBeRemoved; }
    void setLevelGraphicsMustBeRemoved(bool remove) override { graphicsMustBeRemoved = remove; }
    void chainWasCut() override { calls.push_back("chainWasCut"); }
    void wasDroppedCorrectBall() override { calls.push_back("correct"); }
    void wasDroppedWrongBall() override { calls.push_back("wrong"); }
    // With the defaults, a win with 2 diamonds records "completed Rome 3 500 2" when the score
    // passed is 500.
    void levelIsCompleted(const std::string& civ, int number, int finalScore, int diamonds) override {
        calls.push_back("completed " + civ + " " + std::to_string(number) + " " + std::to_string(finalScore) +
                        " " + std::to_string(diamonds));
    }
    void playSound(const std::string& name) override { calls.push_back("sound " + name); }
    void playMusic(const std::string& file) override { calls.push_back("music " + file); }
    void addShotACannon() override { calls.push_back("cannon shot"); }
    void addShotACrossbow() override { calls.push_back("crossbow shot"); }
    void loadAnimSpriteSheetInCache(const std::string& name) override { calls.push_back("load " + name); }
    void removeAnimSpriteSheetFromCache(const std::string& name) override {
        calls.push_back("remove " + name);
    }
    // Fresh nodes with no content, enough for the level to attach and move them.
    nimbrel2d::CCNode* makeFingerTrail() override { return nimbrel2d::CCNode::node(); }
    void showTrail(nimbrel2d::CCNode*, platform::CGPoint, platform::CGPoint) override {
        calls.push_back("trail");
    }
    nimbrel2d::CCNode* makePanelMenu() override { return nimbrel2d::CCNode::node(); }
    void setPanelButtonsBlocked(nimbrel2d::CCNode*, bool blocked) override {
        calls.push_back(blocked ? "block" : "unblock");
    }
    void diamondCollected(nimbrel2d::CCNode*, int count) override {
        calls.push_back("diamonds " + std::to_string(count));
    }
    int timeScore(nimbrel2d::CCNode*) const override { return score; }
    nimbrel2d::CCNode* makePanelLevelComplete() override { return nimbrel2d::CCNode::node(); }
    nimbrel2d::CCNode* makeGameMenu(const GameLevel&) override { return nimbrel2d::CCNode::node(); }
    nimbrel2d::CCNode* makePanelSkipLevel() override {
        // Only the latest skip panel is kept; it is not owned here.
        skipPanel = nimbrel2d::CCNode::node();
        return skipPanel;
    }
    void showPanel(nimbrel2d::CCNode* panel) override {
        // Any panel other than the latest skip panel is recorded as "show complete".
        calls.push_back(panel == skipPanel ? "show skip" : "show complete");
    }
    // Every hide is recorded as "hide skip", whichever panel it is.
    void hidePanel(nimbrel2d::CCNode*) override { calls.push_back("hide skip"); }
    nimbrel2d::CCNode* skipPanel = nullptr;

    /// How many recorded calls equal the text.
    long count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
};

}  // namespace vantorals::test
