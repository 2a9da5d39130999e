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
    /// Every move one frame after the one before, in every order (a sample of the orders beyond
    /// kEveryOrderUpTo moves).
    TryTally oneFrameApart;
    /// A wait of each of kWaitsBeforeAll, then every move at once.
    TryTally waitThenAll;
    /// Every chain but those holding grey balls cut at once, at the start.
    TryTally everyNonGreyChain;
    TryTally orderedPairs;
    /// Some pair wins in one order and not in the other, at the same gap.
    bool orderMatters = false;
    /// Some pair wins at one gap and not at another, or a lone move at one time and not another.
    bool timingMatters = false;
    /// Where the level's tutorial tips sit wrong (see tipPlacementFaults).
    std::vector<std::string> tipFaults;
    bool hasSolution = false;
    /// The recorded solution played from the level's start.
    PlayOutcome solution;
    /// The recorded solution's win left a chain uncut that holds no grey ball.
    bool solutionKeepsAChain = false;
    /// How many waits the recorded solution has.
    int solutionWaits = 0;
    /// The widest of kSolutionShifts by which every recorded wait can be shifted, either way, one
    /// at a time, and the solution still wins with every diamond; 0 when the narrowest loses.
    double solutionWindow = 0;

    /// Falls to a shortcut a player tries: every move at once, one frame apart in some order, or
    /// after some wait (past the first three of its civilization), or a single move (past the
    /// fifth).
    bool fallsToAShortcut() const;
    /// Won with no move, or falls to a shortcut.
    bool tooEasy() const;
    /// Won by leaving the grey balls' chains alone and cutting every other at once.
    bool isGreyOnly() const { return everyNonGreyChain.wins > 0; }
    /// Its recorded solution wins with a non-grey chain left uncut where cutting every one at once
    /// does not.
    bool needsAChainKept() const;
    /// Some pair shows an order, or every move is needed but not all at once: when counts.
    bool needsTiming() const;
    /// Winning needs a non-grey chain left uncut, an order or a timed cut: no shortcut and no
    /// leaving of the grey chains alone wins it.
    bool isPuzzle() const;
    /// The recorded solution loses, misses a diamond, or does once one of its waits is shifted by
    /// the narrowest of kSolutionShifts.
    bool solutionFails() const;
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
    /// Up to this many moves every order of them is tried one frame apart; beyond, as many orders.
    static constexpr int kEveryOrderUpTo = 4;
    /// The waits before every move at once.
    static constexpr double kWaitsBeforeAll[] = {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6};
    /// The shifts of a recorded wait the solution is played at, narrowest first.
    static constexpr double kSolutionShifts[] = {0.25, 0.5, 1};

    explicit LevelChecker(HeadlessGame& game) : game_(game) {}

    /// Every try.
    LevelReport check(const std::string& civilization, int position);
    /// The tries of --quick: no move and every move at once.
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
    /// Every move one frame apart in each order, and every move at once after each wait.
    void checkShortcuts(LevelReport& report);
    /// The recorded solution from the level's start, then left alone until the level is won; whether
    /// it left a non-grey chain uncut.
    bool playSolution(const LevelSolution& solution);
    /// The recorded solution as recorded, then with each wait shifted.
    void checkSolution(LevelReport& report, const LevelSolution& solution);

    HeadlessGame& game_;
    /// Of each move of the level surveyed last, whether it is a chain holding a grey ball.
    std::vector<bool> greyChains_;
};

}  // namespace vantorals::levelcheck
