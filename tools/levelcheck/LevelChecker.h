#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/levelcheck/CheckingHost.h"

namespace vantorals::levelcheck {

class HeadlessGame;
struct LevelSolution;

/// How often a kind of try won and restarted the level, and the most diamonds a win collected.
struct TryTally {
    int tries = 0;
    int wins = 0;
    int restarts = 0;
    int bestDiamonds = 0;
    void add(const PlayOutcome& outcome);
};

/// What the tries of one level showed.
struct LevelReport {
    std::string civilization;
    int position = 0;
    bool exists = false;
    int actions = 0;
    int diamonds = 0;
    TryTally noMove;
    TryTally singleMoves;
    TryTally everyMoveAtOnce;
    TryTally orderedPairs;
    /// Some pair wins in one order and not in the other, at the same gap.
    bool orderMatters = false;
    /// Some pair wins at one gap and not at another, or a lone move at one time and not another.
    bool timingMatters = false;
    bool hasSolution = false;
    /// The recorded solution played from the level's start.
    PlayOutcome solution;
    /// The recorded solution's win left a chain uncut.
    bool solutionKeepsAChain = false;

    /// Won with no move, or by every move at once outside the first three of its civilization.
    bool tooEasy() const;
    /// Its recorded solution wins with a chain left uncut where cutting every one at once does not.
    bool needsAChainKept() const;
    /// Some pair shows an order, or every move is needed but not all at once: when counts.
    bool needsTiming() const;
    /// Winning needs a chain left uncut, an order or a timed cut.
    bool isPuzzle() const { return needsAChainKept() || orderMatters || needsTiming(); }
};

/// Plays a level through the headless game in every way of a small set: no move; each single move
/// at the start; every move at once; every ordered pair of moves at a few gaps; the recorded
/// solution from the level's start. A try ends at a win, at a restart, or when the level has been
/// left alone long enough after its last move.
class LevelChecker {
public:
    /// How long a level is left alone with no move, and after the last move of a try.
    static constexpr double kQuietSeconds = 15;
    /// The gaps between the two moves of a pair.
    static constexpr double kPairGaps[] = {1, 2, 3};

    explicit LevelChecker(HeadlessGame& game) : game_(game) {}

    /// Every try.
    LevelReport check(const std::string& civilization, int position);
    /// Only the tries CI needs: no move and every move at once.
    LevelReport checkQuickly(const std::string& civilization, int position);
    static void printTableHeader(std::ostream& out);
    static void printTableRow(std::ostream& out, const LevelReport& report);
    /// Per civilization: the levels won by some single move, and the puzzles among its second ten.
    static void printSummary(std::ostream& out, const std::vector<LevelReport>& reports);

private:
    /// The level's actions at the times given, in order, each with its delay after the one before.
    struct TimedAction {
        double delay;
        int action;
    };
    PlayOutcome playActions(const std::string& civilization, int position,
                            const std::vector<TimedAction>& plan);
    LevelReport survey(const std::string& civilization, int position);
    void checkSingles(LevelReport& report);
    void checkPairs(LevelReport& report);
    /// The recorded solution from the level's start, then left alone until the level is won.
    void playSolution(LevelReport& report, const LevelSolution& solution);

    HeadlessGame& game_;
};

}  // namespace vantorals::levelcheck
