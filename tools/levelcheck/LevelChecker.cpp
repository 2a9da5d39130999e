#include "tools/levelcheck/LevelChecker.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <tuple>
#include <utility>

#include "platform/foundation/AutoreleasePool.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelControls.h"
#include "tools/levelcheck/LevelSolution.h"
#include "tools/levelcheck/TipPlacement.h"

namespace vantorals::levelcheck {

void TryTally::add(const PlayOutcome& outcome) {
    ++tries;
    if (outcome.won) {
        ++wins;
        bestDiamonds = std::max(bestDiamonds, outcome.diamonds);
    }
    if (outcome.restarted) ++restarts;
}

bool LevelReport::fallsToAShortcut() const {
    const bool allTogether = everyMoveAtOnce.wins > 0 || oneFrameApart.wins > 0 || waitThenAll.wins > 0;
    return (allTogether && position > 3) || (singleMoves.wins > 0 && position > 5);
}

bool LevelReport::tooEasy() const { return noMove.wins > 0 || fallsToAShortcut(); }

bool LevelReport::needsAChainKept() const {
    return everyMoveAtOnce.wins == 0 && solution.won && solutionKeepsAChain;
}

bool LevelReport::needsTiming() const {
    const bool allTogetherLoses =
        everyMoveAtOnce.wins == 0 && oneFrameApart.wins == 0 && waitThenAll.wins == 0;
    return timingMatters || (allTogetherLoses && solution.won && !solutionKeepsAChain);
}

bool LevelReport::isPuzzle() const {
    const bool shortcut = noMove.wins > 0 || singleMoves.wins > 0 || everyMoveAtOnce.wins > 0 ||
                          oneFrameApart.wins > 0 || waitThenAll.wins > 0;
    return !shortcut && !isGreyOnly() && (needsAChainKept() || orderMatters || needsTiming());
}

bool LevelReport::solutionFails() const {
    if (!hasSolution) return false;
    if (!solution.won || solution.diamonds < diamonds) return true;
    return solutionWaits > 0 && solutionWindow < LevelChecker::kSolutionShifts[0];
}

LevelReport LevelChecker::survey(const std::string& civilization, int position) {
    platform::AutoreleasePool pool;
    LevelReport report;
    report.civilization = civilization;
    report.position = position;
    GameLevel* level = game_.start(civilization, position);
    if (!level) return report;
    const LevelControls controls(*level);
    report.exists = true;
    report.actions = int(controls.actions().size());
    report.tipFaults = tipPlacementFaults(*level);
    greyChains_.clear();
    for (const LevelAction& action : controls.actions()) greyChains_.push_back(action.holdsAGreyBall);
    report.diamonds = controls.diamonds();
    return report;
}

PlayOutcome LevelChecker::playActions(const std::string& civilization, int position,
                                      const std::vector<TimedAction>& plan) {
    platform::AutoreleasePool pool;
    GameLevel* level = game_.start(civilization, position);
    if (!level) return {};
    LevelControls controls(*level);
    for (const TimedAction& step : plan) {
        game_.runFor(step.delay);
        if (game_.outcome().isOver()) break;
        controls.perform(controls.actions()[step.action]);
    }
    game_.runFor(kQuietSeconds);
    return game_.outcome();
}

LevelReport LevelChecker::checkQuickly(const std::string& civilization, int position) {
    LevelReport report = survey(civilization, position);
    if (!report.exists) return report;
    report.noMove.add(playActions(civilization, position, {}));
    std::vector<TimedAction> all;
    for (int action = 0; action < report.actions; ++action) all.push_back({0, action});
    report.everyMoveAtOnce.add(playActions(civilization, position, all));
    return report;
}

LevelReport LevelChecker::check(const std::string& civilization, int position) {
    LevelReport report = checkQuickly(civilization, position);
    if (!report.exists) return report;
    checkSingles(report);
    checkPairs(report);
    checkShortcuts(report);
    if (const LevelSolution* solution = recordedSolution(civilization, position)) {
        checkSolution(report, *solution);
    }
    return report;
}

void LevelChecker::checkShortcuts(LevelReport& report) {
    std::vector<int> order(report.actions);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> orders;
    if (report.actions <= kEveryOrderUpTo) {
        do {
            orders.push_back(order);
        } while (std::next_permutation(order.begin(), order.end()));
    } else {
        // As many orders as the most moves tried in every order have, drawn the same way each run.
        std::mt19937 draw(unsigned(report.position));
        for (int n = 0; n < 24; ++n) {
            std::shuffle(order.begin(), order.end(), draw);
            orders.push_back(order);
        }
    }
    for (const std::vector<int>& moves : orders) {
        std::vector<TimedAction> plan;
        for (int move : moves) plan.push_back({plan.empty() ? 0 : HeadlessGame::kFrame, move});
        report.oneFrameApart.add(playActions(report.civilization, report.position, plan));
    }
    for (double wait : kWaitsBeforeAll) {
        std::vector<TimedAction> plan;
        for (int move = 0; move < report.actions; ++move) plan.push_back({plan.empty() ? wait : 0, move});
        report.waitThenAll.add(playActions(report.civilization, report.position, plan));
    }
    std::vector<TimedAction> nonGrey;
    bool anyGrey = false;
    for (int move = 0; move < report.actions; ++move) {
        if (greyChains_[std::size_t(move)]) {
            anyGrey = true;
        } else {
            nonGrey.push_back({0, move});
        }
    }
    if (anyGrey) report.everyNonGreyChain.add(playActions(report.civilization, report.position, nonGrey));
}

void LevelChecker::checkSingles(LevelReport& report) {
    for (int action = 0; action < report.actions; ++action) {
        const bool wonAtStart = playActions(report.civilization, report.position, {{0, action}}).won;
        report.singleMoves.add(game_.outcome());
        // A lone move later tells whether its time matters; it is no try of the table's.
        for (double delay : kPairGaps) {
            if (playActions(report.civilization, report.position, {{delay, action}}).won != wonAtStart) {
                report.timingMatters = true;
            }
        }
    }
}

void LevelChecker::checkPairs(LevelReport& report) {
    std::map<std::tuple<int, int, double>, bool> won;
    for (int first = 0; first < report.actions; ++first) {
        for (int second = 0; second < report.actions; ++second) {
            if (first == second) continue;
            for (double gap : kPairGaps) {
                const PlayOutcome outcome =
                    playActions(report.civilization, report.position, {{0, first}, {gap, second}});
                report.orderedPairs.add(outcome);
                won[{first, second, gap}] = outcome.won;
            }
        }
    }
    for (const auto& [pair, wins] : won) {
        const auto& [first, second, gap] = pair;
        if (wins && !won.at({second, first, gap})) report.orderMatters = true;
        for (double other : kPairGaps) {
            if (wins != won.at({first, second, other})) report.timingMatters = true;
        }
    }
}

bool LevelChecker::playSolution(const LevelSolution& solution) {
    platform::AutoreleasePool pool;
    GameLevel* level = game_.start(solution.civilization, solution.position);
    if (!level) return false;
    LevelControls controls(*level);
    for (const LevelMove& move : solution.moves) {
        if (game_.outcome().isOver()) break;
        switch (move.kind) {
            case LevelMove::Kind::Cut:
                controls.swipe(move.from, move.to);
                game_.runFrame();
                break;
            case LevelMove::Kind::Wait:
                game_.runFor(move.seconds);
                break;
            case LevelMove::Kind::PressButton:
                controls.press(move.button);
                game_.runFrame();
                break;
        }
    }
    game_.runFor(kQuietSeconds);
    // A won level stays as it ended; a restart would have replaced it.
    return game_.outcome().won && controls.nonGreyChainsLeft() > 0;
}

void LevelChecker::checkSolution(LevelReport& report, const LevelSolution& solution) {
    report.hasSolution = true;
    report.solutionKeepsAChain = playSolution(solution);
    report.solution = game_.outcome();
    const auto wonEverything = [&report](const PlayOutcome& outcome) {
        return outcome.won && outcome.diamonds >= report.diamonds;
    };
    if (!wonEverything(report.solution)) return;
    std::vector<std::size_t> waits;
    for (std::size_t move = 0; move < solution.moves.size(); ++move) {
        if (solution.moves[move].kind == LevelMove::Kind::Wait) waits.push_back(move);
    }
    report.solutionWaits = int(waits.size());
    for (double shift : kSolutionShifts) {
        for (std::size_t wait : waits) {
            for (double sign : {-1.0, 1.0}) {
                LevelSolution shifted = solution;
                double& seconds = shifted.moves[wait].seconds;
                seconds = std::max(0.0, seconds + sign * shift);
                playSolution(shifted);
                if (!wonEverything(game_.outcome())) return;
            }
        }
        report.solutionWindow = shift;
    }
}

namespace {

std::string tally(const TryTally& tally) {
    if (tally.tries == 0) return "-";
    std::ostringstream text;
    text << tally.wins << "W " << tally.restarts << "R /" << tally.tries;
    return text.str();
}

std::string verdict(const TryTally& tally) {
    if (tally.wins > 0) return "WON";
    if (tally.restarts > 0) return "restart";
    return "-";
}

std::string puzzle(const LevelReport& report) {
    if (!report.isPuzzle()) return "-";
    std::string kinds;
    auto add = [&kinds](bool has, const char* kind) {
        if (!has) return;
        if (!kinds.empty()) kinds += ",";
        kinds += kind;
    };
    add(report.needsAChainKept(), "keep");
    add(report.orderMatters, "order");
    add(report.needsTiming(), "timed");
    return kinds.empty() ? "-" : kinds;
}

std::string solution(const LevelReport& report) {
    if (!report.hasSolution) return "none";
    const PlayOutcome& outcome = report.solution;
    if (!outcome.won) return outcome.restarted ? "RESTARTS" : "NOT WON";
    std::string text = "won " + std::to_string(outcome.diamonds) + "/" + std::to_string(report.diamonds);
    if (outcome.diamonds < report.diamonds) text += " MISSES";
    return text;
}

std::string window(const LevelReport& report) {
    if (!report.hasSolution || !report.solution.won) return "-";
    if (report.solutionWaits == 0) return "no wait";
    if (report.solutionWindow == 0) return "NARROW";
    std::ostringstream text;
    text << "+-" << report.solutionWindow << " s";
    return text.str();
}

}  // namespace

void LevelChecker::printTableHeader(std::ostream& out) {
    out << "| level | moves | diamonds | no move | single moves | every move at once | one frame apart | "
           "wait, then all | grey only | ordered pairs | puzzle | solution | window |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
}

void LevelChecker::printTableRow(std::ostream& out, const LevelReport& report) {
    out << "| " << report.civilization << " " << report.position;
    if (!report.exists) {
        out << " | not in the level file |||||||||||\n";
        return;
    }
    out << " | " << report.actions << " | " << report.diamonds << " | " << verdict(report.noMove) << " | "
        << tally(report.singleMoves) << " | " << verdict(report.everyMoveAtOnce) << " | "
        << tally(report.oneFrameApart) << " | " << tally(report.waitThenAll) << " | "
        << (report.isGreyOnly() ? "GREY ONLY" : "-") << " | " << tally(report.orderedPairs) << " | "
        << puzzle(report) << " | " << solution(report) << " | " << window(report) << " |"
        << (report.tooEasy() ? " TOO EASY" : "") << (report.solutionFails() ? " SOLUTION FAILS" : "") << "\n";
    for (const std::string& fault : report.tipFaults) out << "|  | tip: " << fault << " |||||||||||\n";
}

void LevelChecker::printSummary(std::ostream& out, const std::vector<LevelReport>& reports) {
    struct Counts {
        int levels = 0, singleMove = 0, atOnce = 0, oneFrameApart = 0, waitThenAll = 0, greyOnly = 0,
            secondTen = 0, puzzlesInSecondTen = 0;
    };
    std::vector<std::pair<std::string, Counts>> civilizations;
    for (const LevelReport& report : reports) {
        if (!report.exists) continue;
        if (civilizations.empty() || civilizations.back().first != report.civilization) {
            civilizations.push_back({report.civilization, {}});
        }
        Counts& counts = civilizations.back().second;
        ++counts.levels;
        counts.singleMove += report.singleMoves.wins > 0;
        counts.atOnce += report.everyMoveAtOnce.wins > 0;
        counts.oneFrameApart += report.oneFrameApart.wins > 0;
        counts.waitThenAll += report.waitThenAll.wins > 0;
        counts.greyOnly += report.isGreyOnly();
        if (report.position > 10) {
            ++counts.secondTen;
            counts.puzzlesInSecondTen += report.isPuzzle();
        }
    }
    out << "\n| civilization | levels | single move | every move at once | one frame apart | wait, then all "
           "| "
           "grey only | puzzles among levels 11-20 |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const auto& [civilization, counts] : civilizations) {
        out << "| " << civilization << " | " << counts.levels << " | " << counts.singleMove << " | "
            << counts.atOnce << " | " << counts.oneFrameApart << " | " << counts.waitThenAll << " | "
            << counts.greyOnly << " | ";
        if (counts.secondTen > 0) {
            out << counts.puzzlesInSecondTen << "/" << counts.secondTen;
        } else {
            out << "-";
        }
        out << " |\n";
    }
}

}  // namespace vantorals::levelcheck
