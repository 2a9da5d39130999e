/*
 * Plays each level through the shared headless game under fixed plans, tallies the outcomes into a
 * LevelReport, derives verdicts from those tallies, and prints them as markdown tables. check runs
 * checkQuickly, which starts with survey, then the singles, pairs, shortcuts, subsets and
 * recorded-solution passes, each made of many plays through playActions or playSolution. Every
 * play calls game_.start, so no play carries state into the next, but game_.outcome() always
 * describes the latest play; several methods read it right after a play. survey must run before
 * checkSubsets, because it fills greyChains_ for the level being checked. measureDifficulty makes
 * seeded random plays instead and keeps its own counts.
 */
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

// A restart is counted whether or not the try won, and bestDiamonds only looks at wins.
void TryTally::add(const PlayOutcome& outcome) {
    ++tries;
    if (outcome.won) {
        ++wins;
        bestDiamonds = std::max(bestDiamonds, outcome.diamonds);
    }
    if (outcome.restarted) ++restarts;
}

// Positions count within a civilization. For example, level 3 won by every move at once is not
// flagged but level 4 is; a single-move win is only flagged from level 6 on.
bool LevelReport::fallsToAShortcut() const {
    const bool allTogether =
        everyMoveAtOnce.wins > 0 || oneFrameApart.wins > 0 || waitThenAll.wins > 0 || subsetsAtStart.wins > 0;
    return (allTogether && position > 3) || (singleMoves.wins > 0 && position > 5);
}

bool LevelReport::tooEasy() const { return noMove.wins > 0 || diamondsWithNoMove > 0 || fallsToAShortcut(); }

// Needs every move at once to lose, the solution to win, and playSolution to have found a non-grey
// chain still uncut after that win.
bool LevelReport::needsAChainKept() const {
    return everyMoveAtOnce.wins == 0 && solution.won && solutionKeepsAChain;
}

// Since solutionKeepsAChain is true only for a win with a non-grey chain left, a won solution
// without it cut every non-grey chain; if all the all-together plans still lost, the moves' timing
// must be what wins.
bool LevelReport::needsTiming() const {
    const bool allTogetherLoses =
        everyMoveAtOnce.wins == 0 && oneFrameApart.wins == 0 && waitThenAll.wins == 0;
    return timingMatters || (allTogetherLoses && solution.won && !solutionKeepsAChain);
}

// subsetsAtStart leaves out the grey-only subsets, so those are excluded here through isGreyOnly
// instead.
bool LevelReport::isPuzzle() const {
    const bool shortcut = noMove.wins > 0 || singleMoves.wins > 0 || everyMoveAtOnce.wins > 0 ||
                          oneFrameApart.wins > 0 || waitThenAll.wins > 0 || subsetsAtStart.wins > 0;
    return !shortcut && !isGreyOnly() && (needsAChainKept() || orderMatters || needsTiming());
}

// With no recorded solution nothing can fail. The window test applies only when the solution has
// waits; a window of 0 is below the narrowest shift and fails.
bool LevelReport::solutionFails() const {
    if (!hasSolution) return false;
    if (!solution.won || solution.diamonds < diamonds || (spareMoves > 0 && position > 3)) return true;
    return solutionWaits > 0 && solutionWindow < LevelChecker::kSolutionShifts[0];
}

// Only the level's shape is read here; nothing is played. A missing level returns with exists
// false, which every caller checks before playing.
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
    report.coveredParts = coveredPartFaults(*level);
    greyChains_.clear();
    // Indexed like controls.actions(), which is how checkSubsets reads it.
    for (const LevelAction& action : controls.actions()) greyChains_.push_back(action.holdsAGreyBall);
    report.diamonds = controls.diamonds();
    return report;
}

// Each step waits its delay and then makes its move, so delays add up: {{0, 2}, {1, 0}} makes move
// 2 at once and move 0 one second later. step.action indexes controls.actions() and must be below
// their count. A missing level gives a default PlayOutcome.
PlayOutcome LevelChecker::playActions(const std::string& civilization, int position,
                                      const std::vector<TimedAction>& plan) {
    platform::AutoreleasePool pool;
    GameLevel* level = game_.start(civilization, position);
    if (!level) return {};
    LevelControls controls(*level);
    for (const TimedAction& step : plan) {
        game_.runFor(step.delay);
        // Moves are not made after a win or a restart, so they cannot change the outcome.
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
    // Read right after the no-move play, while game_.outcome() still holds its result.
    report.diamondsWithNoMove = game_.outcome().diamondsTaken;
    std::vector<TimedAction> all;
    // Every delay is 0, so all moves happen in the same frame.
    for (int action = 0; action < report.actions; ++action) all.push_back({0, action});
    report.everyMoveAtOnce.add(playActions(civilization, position, all));
    return report;
}

// Each pass adds plays to its own tally, so their order does not change the report.
LevelReport LevelChecker::check(const std::string& civilization, int position) {
    LevelReport report = checkQuickly(civilization, position);
    if (!report.exists) return report;
    checkSingles(report);
    checkPairs(report);
    checkShortcuts(report);
    checkSubsets(report);
    if (const LevelSolution* solution = recordedSolution(civilization, position)) {
        checkSolution(report, *solution);
    }
    return report;
}

void LevelChecker::checkShortcuts(LevelReport& report) {
    std::vector<int> order(report.actions);
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<int>> orders;
    // With kEveryOrderUpTo at 4, up to 4! = 24 orders are tried; next_permutation starting from
    // the sorted 0..n-1 lists each of them once, e.g. 6 orders for 3 moves.
    if (report.actions <= kEveryOrderUpTo) {
        do {
            orders.push_back(order);
        } while (std::next_permutation(order.begin(), order.end()));
    } else {
        // As many orders as the most moves tried in every order have, drawn the same way each run.
        std::mt19937 draw(unsigned(report.position));
        // 24 matches the count of orders for 4 moves. The seed is the position alone, so levels at
        // the same position in different civilizations draw the same shuffles.
        for (int n = 0; n < 24; ++n) {
            std::shuffle(order.begin(), order.end(), draw);
            orders.push_back(order);
        }
    }
    for (const std::vector<int>& moves : orders) {
        std::vector<TimedAction> plan;
        // The first move comes at once and each later one a frame after the one before.
        for (int move : moves) plan.push_back({plan.empty() ? 0 : HeadlessGame::kFrame, move});
        report.oneFrameApart.add(playActions(report.civilization, report.position, plan));
    }
    for (double wait : kWaitsBeforeAll) {
        std::vector<TimedAction> plan;
        // The wait is put on the first move only, so every move follows it in the same frame.
        for (int move = 0; move < report.actions; ++move) plan.push_back({plan.empty() ? wait : 0, move});
        report.waitThenAll.add(playActions(report.civilization, report.position, plan));
    }
}

void LevelChecker::checkSubsets(LevelReport& report) {
    // The empty subset is the no-move try, the whole one every move at once.
    const unsigned every = (1u << report.actions) - 1;
    for (unsigned subset = 1; subset < every; ++subset) {
        bool onlyGreyLeft = true;
        for (int move = 0; move < report.actions; ++move) {
            // A subset is grey-only when each move it leaves undone is a chain holding a grey
            // ball. For example, with greyChains_ {false, true, false}, subset 5 makes moves 0 and
            // 2 and leaves only move 1, so it is tallied in greyChainsKept.
            if (!(subset & (1u << move)) && !greyChains_[std::size_t(move)]) onlyGreyLeft = false;
        }
        TryTally& tally = onlyGreyLeft ? report.greyChainsKept : report.subsetsAtStart;
        // Each subset is played twice, at once and one frame apart, so a tally gets two tries per
        // subset.
        for (double apart : {0.0, HeadlessGame::kFrame}) {
            std::vector<TimedAction> plan;
            for (int move = 0; move < report.actions; ++move) {
                if (subset & (1u << move)) plan.push_back({plan.empty() ? 0 : apart, move});
            }
            tally.add(playActions(report.civilization, report.position, plan));
        }
    }
}

void LevelChecker::checkSingles(LevelReport& report) {
    for (int action = 0; action < report.actions; ++action) {
        const bool wonAtStart = playActions(report.civilization, report.position, {{0, action}}).won;
        // game_.outcome() is the outcome of the play just returned, so the tally gets its restart
        // and diamond counts as well.
        report.singleMoves.add(game_.outcome());
        // A lone move later tells whether its time matters; it is no try of the table's.
        for (double delay : kPairGaps) {
            // Any delay whose win differs from the start's marks timingMatters, e.g. a move that
            // wins at once but loses after 2 seconds.
            if (playActions(report.civilization, report.position, {{delay, action}}).won != wonAtStart) {
                report.timingMatters = true;
            }
        }
    }
}

void LevelChecker::checkPairs(LevelReport& report) {
    // Keyed by first move, second move and gap; the gaps are taken from kPairGaps itself, so the
    // exact double lookups below always match.
    std::map<std::tuple<int, int, double>, bool> won;
    // n moves give n(n-1) ordered pairs times three gaps: 18 plays for 3 moves.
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
        // The reverse key always exists, since every ordered pair was played at every gap.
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
        // A cut or press is followed by one frame so that it takes effect; a wait only advances
        // the clock.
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
    // Read after playSolution, which returns only the chain verdict.
    report.solution = game_.outcome();
    // A losing or diamond-missing solution leaves solutionWaits, solutionWindow and spareMoves at
    // 0.
    if (!report.solution.won || report.solution.diamonds < report.diamonds) return;
    std::vector<std::size_t> waits;
    for (std::size_t move = 0; move < solution.moves.size(); ++move) {
        if (solution.moves[move].kind == LevelMove::Kind::Wait) waits.push_back(move);
    }
    report.solutionWaits = int(waits.size());
    report.solutionWindow = widestWindow(report, solution, waits);
    for (std::size_t move = 0; move < solution.moves.size(); ++move) {
        if (solution.moves[move].kind == LevelMove::Kind::Wait) continue;
        LevelSolution shorter = solution;
        // Only cuts and presses are dropped; a shorter play counts as spare if it wins, whatever
        // its diamonds.
        shorter.moves.erase(shorter.moves.begin() + std::ptrdiff_t(move));
        playSolution(shorter);
        report.spareMoves += game_.outcome().won;
    }
}

// Shifts are tried narrowest first, each one on every wait in both directions, one wait at a time.
// The first failing play returns the last shift that fully passed: e.g. passing 0.25 and 0.5 but
// failing at 1 gives 0.5, and failing at 0.25 gives 0.
double LevelChecker::widestWindow(const LevelReport& report, const LevelSolution& solution,
                                  const std::vector<std::size_t>& waits) {
    double window = 0;
    for (double shift : kSolutionShifts) {
        for (std::size_t wait : waits) {
            for (double sign : {-1.0, 1.0}) {
                LevelSolution shifted = solution;
                double& seconds = shifted.moves[wait].seconds;
                // A negative wait is clamped to 0, so a 0.2 s wait shortened by 0.25 becomes no
                // wait.
                seconds = std::max(0.0, seconds + sign * shift);
                playSolution(shifted);
                if (!game_.outcome().won || game_.outcome().diamonds < report.diamonds) return window;
            }
        }
        window = shift;
    }
    return window;
}

namespace {

// For example "2W 1R /6" for six tries with two wins and one restart; "-" when the kind was never
// tried.
std::string tally(const TryTally& tally) {
    if (tally.tries == 0) return "-";
    std::ostringstream text;
    text << tally.wins << "W " << tally.restarts << "R /" << tally.tries;
    return text.str();
}

// Wins take precedence over restarts, so one win among many restarts reads "WON".
std::string verdict(const TryTally& tally) {
    if (tally.wins > 0) return "WON";
    if (tally.restarts > 0) return "restart";
    return "-";
}

// Lists the kinds of puzzle as comma-separated tags, e.g. "order,timed".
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

// For example "won 2/3 MISSES" when the solution wins with two of three diamonds.
std::string solution(const LevelReport& report) {
    if (!report.hasSolution) return "none";
    const PlayOutcome& outcome = report.solution;
    if (!outcome.won) return outcome.restarted ? "RESTARTS" : "NOT WON";
    std::string text = "won " + std::to_string(outcome.diamonds) + "/" + std::to_string(report.diamonds);
    if (outcome.diamonds < report.diamonds) text += " MISSES";
    return text;
}

// Shows the widest passing shift, e.g. "+-0.5 s"; "NARROW" means even the narrowest shift loses.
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
    out << "| level | moves | diamonds | no move | diamonds with no move | single moves | every move at once "
           "| "
           "one frame apart | wait, then all | some moves at the start | grey only | covered | ordered pairs "
           "| "
           "puzzle | solution | window | spare moves |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
}

// A missing level fills the remaining cells with empty ones so the table stays aligned. The flags
// come after the last cell, and each tip fault and covered part gets its own row below.
void LevelChecker::printTableRow(std::ostream& out, const LevelReport& report) {
    out << "| " << report.civilization << " " << report.position;
    if (!report.exists) {
        out << " | not in the level file |||||||||||||||\n";
        return;
    }
    out << " | " << report.actions << " | " << report.diamonds << " | " << verdict(report.noMove) << " | "
        << report.diamondsWithNoMove << " | " << tally(report.singleMoves) << " | "
        << verdict(report.everyMoveAtOnce) << " | " << tally(report.oneFrameApart) << " | "
        << tally(report.waitThenAll) << " | " << tally(report.subsetsAtStart) << " | "
        << (report.isGreyOnly() ? "GREY ONLY" : "-") << " | " << report.coveredParts.size() << " | "
        << tally(report.orderedPairs) << " | " << puzzle(report) << " | " << solution(report) << " | "
        << window(report) << " | " << (report.hasSolution ? std::to_string(report.spareMoves) : "-") << " |"
        << (report.tooEasy() ? " TOO EASY" : "") << (report.solutionFails() ? " SOLUTION FAILS" : "")
        << (report.coveredParts.empty() ? "" : " COVERED") << "\n";
    for (const std::string& fault : report.tipFaults) out << "|  | tip: " << fault << " |||||||||||||||\n";
    for (const std::string& part : report.coveredParts) out << "|  | " << part << " |||||||||||||||\n";
}

void LevelChecker::printSummary(std::ostream& out, const std::vector<LevelReport>& reports) {
    struct Counts {
        int levels = 0, singleMove = 0, atOnce = 0, oneFrameApart = 0, waitThenAll = 0, someAtStart = 0,
            greyOnly = 0, secondTen = 0, puzzlesInSecondTen = 0;
    };
    std::vector<std::pair<std::string, Counts>> civilizations;
    // Groups consecutive reports with the same civilization, so reports must come grouped; a
    // civilization that shows up again after another gets a second row.
    for (const LevelReport& report : reports) {
        if (!report.exists) continue;
        if (civilizations.empty() || civilizations.back().first != report.civilization) {
            civilizations.push_back({report.civilization, {}});
        }
        Counts& counts = civilizations.back().second;
        ++counts.levels;
        // Each level counts at most once per column: the bools add as 0 or 1.
        counts.singleMove += report.singleMoves.wins > 0;
        counts.atOnce += report.everyMoveAtOnce.wins > 0;
        counts.oneFrameApart += report.oneFrameApart.wins > 0;
        counts.waitThenAll += report.waitThenAll.wins > 0;
        counts.someAtStart += report.subsetsAtStart.wins > 0;
        counts.greyOnly += report.isGreyOnly();
        // Positions past 20 also count here, unlike in the difficulty summary.
        if (report.position > 10) {
            ++counts.secondTen;
            counts.puzzlesInSecondTen += report.isPuzzle();
        }
    }
    out << "\n| civilization | levels | single move | every move at once | one frame apart | wait, then all "
           "| some moves at the start | grey only | puzzles among levels 11-20 |\n"
        << "|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [civilization, counts] : civilizations) {
        out << "| " << civilization << " | " << counts.levels << " | " << counts.singleMove << " | "
            << counts.atOnce << " | " << counts.oneFrameApart << " | " << counts.waitThenAll << " | "
            << counts.someAtStart << " | " << counts.greyOnly << " | ";
        if (counts.secondTen > 0) {
            out << counts.puzzlesInSecondTen << "/" << counts.secondTen;
        } else {
            out << "-";
        }
        out << " |\n";
    }
}

DifficultyReport LevelChecker::measureDifficulty(const std::string& civilization, int position) {
    DifficultyReport report;
    report.civilization = civilization;
    report.position = position;
    const LevelReport level = survey(civilization, position);
    if (!level.exists) return report;
    report.exists = true;
    // Seeded from the civilization's name, and discard moves each position to its own stretch of
    // the stream, so the plays repeat from run to run.
    std::seed_seq seed(civilization.begin(), civilization.end());
    std::mt19937 draw(seed);
    draw.discard(std::size_t(position) * 1000);
    std::uniform_real_distribution<double> when(0, kLatestMove);
    std::bernoulli_distribution leftOut(kLeftOutShare);
    for (int play = 0; play < kRandomPlays; ++play) {
        std::vector<std::pair<double, int>> moves;
        for (int action = 0; action < level.actions; ++action) {
            // A time is drawn even for a move left out, so each move uses the same number of
            // draws.
            const double time = when(draw);
            if (!leftOut(draw)) moves.push_back({time, action});
        }
        // Sorted by time, and by action index when times are equal.
        std::sort(moves.begin(), moves.end());
        platform::AutoreleasePool pool;
        GameLevel* running = game_.start(civilization, position);
        if (!running) return report;
        LevelControls controls(*running);
        double now = 0;
        bool buttonLeft = false;
        // A button left undone means the play cannot count as stuck, even when every chain has
        // been cut.
        for (int action = 0; action < level.actions; ++action) {
            const bool made = std::any_of(moves.begin(), moves.end(),
                                          [action](const auto& move) { return move.second == action; });
            buttonLeft =
                buttonLeft || (!made && controls.actions()[action].kind == LevelAction::Kind::Button);
        }
        for (const auto& [time, action] : moves) {
            // Times are absolute, so each wait is the gap since the move before: 1.5 then 4 runs
            // 1.5 s and then 2.5 s.
            game_.runFor(time - now);
            now = time;
            if (game_.outcome().isOver()) break;
            controls.perform(controls.actions()[action]);
        }
        game_.runFor(kStuckSeconds);
        ++report.plays;
        if (game_.outcome().won) {
            ++report.wins;
        } else if (!game_.outcome().restarted && !buttonLeft && controls.chainsLeft() == 0) {
            ++report.stuck;
        }
    }
    return report;
}

namespace {

// Rounds to a whole percent: 0.375 gives lround(37.5) = 38, "38%".
std::string percent(double share) { return std::to_string(std::lround(share * 100)) + "%"; }

}  // namespace

void LevelChecker::printDifficultyHeader(std::ostream& out) {
    out << "| level | random plays | won | stuck |\n|---|---|---|---|\n";
}

void LevelChecker::printDifficultyRow(std::ostream& out, const DifficultyReport& report) {
    out << "| " << report.civilization << " " << report.position;
    if (!report.exists) {
        out << " | not in the level file |||\n";
        return;
    }
    out << " | " << report.plays << " | " << percent(report.winShare()) << " | "
        << percent(report.stuckShare()) << " |\n";
}

// Index 0 holds levels 1-10 and index 1 holds levels 11-20; positions past 20 are skipped.
void LevelChecker::printDifficultySummary(std::ostream& out, const std::vector<DifficultyReport>& reports) {
    struct Means {
        double won[2] = {0, 0}, stuck[2] = {0, 0};
        int levels[2] = {0, 0};
    };
    std::vector<std::pair<std::string, Means>> civilizations;
    for (const DifficultyReport& report : reports) {
        if (!report.exists || report.position > 20) continue;
        if (civilizations.empty() || civilizations.back().first != report.civilization) {
            civilizations.push_back({report.civilization, {}});
        }
        Means& means = civilizations.back().second;
        const int ten = report.position > 10 ? 1 : 0;
        means.won[ten] += report.winShare();
        means.stuck[ten] += report.stuckShare();
        ++means.levels[ten];
    }
    out << "\n| civilization | won, levels 1-10 | won, levels 11-20 | stuck, levels 1-10 | stuck, levels "
           "11-20 |\n"
        << "|---|---|---|---|---|\n";
    for (const auto& [civilization, means] : civilizations) {
        out << "| " << civilization;
        for (const double* shares : {means.won, means.stuck}) {
            for (int ten = 0; ten < 2; ++ten) {
                // A plain mean of each level's share, whatever its play count; a half with no
                // levels prints "-".
                out << " | " << (means.levels[ten] ? percent(shares[ten] / means.levels[ten]) : "-");
            }
        }
        out << " |\n";
    }
}

}  // namespace vantorals::levelcheck
