/*
 * Reports achievements and leaderboard results to the social service, and SocialIds maps each
 * description or board name to its ids. Counter events go through a fixed rule table. count
 * increments the saved counter up to the rule's cap and posts a threshold's achievement when the
 * count lands exactly on it. postCompletionAchievements posts every table row whose condition
 * holds, each time it runs.
 */
#include "Classes/Vantorals/General/Achievements.h"

#include <vector>

#include "Classes/Vantorals/General/SavedProgress.h"
#include "Classes/Vantorals/General/SocialIds.h"
#include "Classes/Vantorals/General/SocialService.h"
#include "Classes/Vantorals/oMacros.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LogLevel.h"

namespace vantorals {

namespace {

struct Threshold {
    int count;
    const char* achievement;
};

struct CounterRule {
    const char* key;
    int cap;
    std::vector<Threshold> thresholds;
};

const CounterRule& ruleOf(Achievements::Counter counter) {
    // The rows follow the order of Achievements::Counter, because ruleOf indexes them by the
    // enum's value; a new counter needs a row at the same position.
    static const CounterRule rules[] = {
        {"chainsCut", 300, {{20, "Starter Slicer"}, {150, "Amateur Slicer"}, {300, "Professional Slicer"}}},
        {"droppedCorrectBalls", 150, {{15, "In the right place"}, {100, "Thinker"}, {150, "Puzzle Solver"}}},
        {"droppedWrongBalls", 5, {{5, "Color-blind"}}},
        {"shotACrossbow", 15, {{15, "Crossbow Shooter"}}},
        {"shotACannon", 20, {{20, "Gunner"}}},
    };
    return rules[static_cast<int>(counter)];
}

}  // namespace

void Achievements::postAchievement(const std::string&, const std::string& tabletId,
                                   const std::string& description) {
    // Only the tablet id is sent, on both phone and tablet.
    service_.postAchievement(tabletId, true, description, false, tabletId);
}

void Achievements::post(const std::string& description) {
    const SocialIds ids = SocialIds::achievement(description);
    postAchievement(ids.phone, ids.tablet, description);
}

void Achievements::postLeaderboard(const std::string& name, int score) {
    const SocialIds ids = SocialIds::leaderboard(name);
    // The macro picks the phone or the tablet id by device and returns a pointer to the chosen
    // one.
    const std::string& id = *oMacros::m_ONE_COORD_IPHONE_IPAD_ID_X(&ids.phone, &ids.tablet);
    service_.postLeaderboardResult(score, id, false, id);
}

void Achievements::postCompletionAchievements(SavedProgress& progress) {
    const int diamonds = progress.totalDiamondsCollected();
    const struct {
        bool earned;
        const char* achievement;
    } table[] = {
        {diamonds > 14, "Beginner Collector"},
        {diamonds > 69, "Advanced Collector"},
        {diamonds > 119, "Master Collector"},
        {progress.civilizationLevelsCompleted("Rome") == 20, "Rome Conquered"},
        {progress.civilizationLevelsCompleted("Vikings") == 20, "Vikings Conquered"},
        {progress.civilizationLevelsCompleted("Inca") == 20, "Inca Conquered"},
        {progress.civilizationLevelsCompleted("Bonus") == 10, "China Conquered"},
        {progress.civilizationDiamondsCollected("Rome") == 40, "Rome Collector"},
        {progress.civilizationDiamondsCollected("Vikings") == 40, "Viking Collector"},
        {progress.civilizationDiamondsCollected("Inca") == 40, "Inca Collector"},
        {progress.civilizationDiamondsCollected("Bonus") == 20, "China Collector"},
    };
    for (const auto& row : table) {
        // Achievements that were already earned are posted again on every call.
        if (row.earned) post(row.achievement);
    }
}

void Achievements::count(SavedProgress& progress, Counter counter) {
    const CounterRule& rule = ruleOf(counter);
    const int reached = progress.incrementCounter(rule.key, rule.cap);
    platform::logAt(platform::LogLevel::Debug, "ACHIEV STAT %s = %d", rule.key, reached);
    // A count at the cap still posts its threshold; for example, droppedWrongBalls reaching 5
    // posts Color-blind.
    if (reached > rule.cap) return;
    for (const Threshold& threshold : rule.thresholds) {
        // Equality means each threshold posts only on the event that reaches it, as long as the
        // saved count grows by one each time.
        if (reached == threshold.count) post(threshold.achievement);
    }
}

}  // namespace vantorals
