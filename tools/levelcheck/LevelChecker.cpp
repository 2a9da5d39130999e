#include "tools/levelcheck/LevelChecker.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

#include "platform/foundation/AutoreleasePool.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelControls.h"
#include "tools/levelcheck/LevelSolution.h"

namespace vantorals::levelcheck {

void TryTally::add(const PlayOutcome& outcome) {
    ++tries;
    if (outcome.won) {
        ++wins;
        bestDiamonds = std::max(bestDiamonds, outcome.diamonds);
    }
    if (outcome.restarted) ++restarts;
}

bool LevelReport::tooEasy() const { return noMove.wins > 0 || (everyMoveAtOnce.wins > 0 && position > 3); }

bool LevelReport::needsAChainKept() const {
    return everyMoveAtOnce.wins == 0 && solution.won && solutionKeepsAChain;
}

bool LevelReport::needsTiming() const {
    return timingMatters || (everyMoveAtOnce.wins == 0 && solution.won && !solutionKeepsAChain);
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
    if (const LevelSolution* solution = recordedSolution(civilization, position)) {
        playSolution(report, *solution);
    }
    return report;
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

void LevelChecker::playSolution(LevelReport& report, const LevelSolution& solution) {
    platform::AutoreleasePool pool;
    GameLevel* level = game_.start(solution.civilization, solution.position);
    if (!level) return;
    report.hasSolution = true;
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
    report.solution = game_.outcome();
    // A won level stays as it ended; a restart would have replaced it.
    report.solutionKeepsAChain = report.solution.won && controls.chainsLeft() > 0;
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

}  // namespace

void LevelChecker::printTableHeader(std::ostream& out) {
    out << "| level | moves | diamonds | no move | single moves | every move at once | ordered pairs | "
           "puzzle | "
           "solution |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
}

void LevelChecker::printTableRow(std::ostream& out, const LevelReport& report) {
    out << "| " << report.civilization << " " << report.position;
    if (!report.exists) {
        out << " | not in the level file |||||||\n";
        return;
    }
    out << " | " << report.actions << " | " << report.diamonds << " | " << verdict(report.noMove) << " | "
        << tally(report.singleMoves) << " | " << verdict(report.everyMoveAtOnce) << " | "
        << tally(report.orderedPairs) << " | " << puzzle(report) << " | " << solution(report) << " |"
        << (report.tooEasy() ? " TOO EASY" : "") << "\n";
}

void LevelChecker::printSummary(std::ostream& out, const std::vector<LevelReport>& reports) {
    struct Counts {
        int levels = 0, wonBySingleMoves = 0, secondTen = 0, puzzlesInSecondTen = 0;
    };
    std::vector<std::pair<std::string, Counts>> civilizations;
    for (const LevelReport& report : reports) {
        if (!report.exists) continue;
        if (civilizations.empty() || civilizations.back().first != report.civilization) {
            civilizations.push_back({report.civilization, {}});
        }
        Counts& counts = civilizations.back().second;
        ++counts.levels;
        if (report.singleMoves.wins > 0) ++counts.wonBySingleMoves;
        if (report.position > 10) {
            ++counts.secondTen;
            if (report.isPuzzle()) ++counts.puzzlesInSecondTen;
        }
    }
    for (const auto& [civilization, counts] : civilizations) {
        out << civilization << ": won by a single move " << counts.wonBySingleMoves << "/" << counts.levels;
        if (counts.secondTen > 0) {
            out << ", puzzles among levels 11-" << 10 + counts.secondTen << " " << counts.puzzlesInSecondTen
                << "/" << counts.secondTen;
        }
        out << "\n";
    }
}

}  // namespace vantorals::levelcheck
