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
    /// Every subset of the moves, made at once at the start and one frame apart in the level's order,
    /// that leaves undone some move other than a grey ball's chain.
    TryTally subsetsAtStart;
    /// Every subset of the moves made so, that leaves undone only chains holding grey balls.
    TryTally greyChainsKept;
    TryTally orderedPairs;
    /// Some pair wins in one order and not in the other, at the same gap.
    bool orderMatters = false;
    /// Some pair wins at one gap and not at another, or a lone move at one time and not another.
    bool timingMatters = false;
    /// Where the level's tutorial tips sit wrong (see tipPlacementFaults).
    std::vector<std::string> tipFaults;
    /// The chains and amphoras its bars and buttons cover (see coveredPartFaults).
    std::vector<std::string> coveredParts;
    /// The diamonds the level gives with no move.
    int diamondsWithNoMove = 0;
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
    /// The recorded solution's cuts and presses each left out in turn: how many of those plays still win.
    int spareMoves = 0;

    /// Falls to a shortcut a player tries: every move at once, one frame apart in some order, after
    /// some wait, or some of the moves at once at the start (past the first three of its
    /// civilization), or a single move (past the fifth).
    bool fallsToAShortcut() const;
    /// Won with no move, gives a diamond with no move, or falls to a shortcut.
    bool tooEasy() const;
    /// Won by leaving some of the grey balls' chains alone and making every other move at once.
    bool isGreyOnly() const { return greyChainsKept.wins > 0; }
    /// Its recorded solution wins with a non-grey chain left uncut where cutting every one at once
    /// does not.
    bool needsAChainKept() const;
    /// Some pair shows an order, or every move is needed but not all at once: when counts.
    bool needsTiming() const;
    /// Winning needs a non-grey chain left uncut, an order or a timed cut: no shortcut and no
    /// leaving of the grey chains alone wins it.
    bool isPuzzle() const;
    /// The recorded solution loses, misses a diamond, or does once one of its waits is shifted by
    /// the narrowest of kSolutionShifts; or, past the first three of its civilization, it still wins
    /// with one of its moves left out.
    bool solutionFails() const;
};

/// How seeded random plays of a level ended: each makes every move of the level, but for one in
/// kLeftOutShare left out, at a random time up to kLatestMove seconds from the start. A play is won,
/// lost (the level restarted), or stuck: kStuckSeconds after its last move the level has not ended
/// and nothing is left to cut or press. A play with moves left that has not ended is none of these.
struct DifficultyReport {
    std::string civilization;
    int position = 0;
    bool exists = false;
    int plays = 0;
    int wins = 0;
    int stuck = 0;
    double winShare() const { return plays ? double(wins) / plays : 0; }
    double stuckShare() const { return plays ? double(stuck) / plays : 0; }
};

/// Plays a level through the headless game in every way of a small set: no move; each single move
/// at the start; every move at once; every subset of the moves at the start; every ordered pair of
/// moves at a few gaps; the recorded solution from the level's start. A try ends at a win, at a restart, or
/// when the level has been left alone long enough after its last move.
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

    /// The random plays of a level, their moves' latest time, the share of moves a play leaves out,
    /// and how long a play is left alone after its last move before it counts as stuck.
    static constexpr int kRandomPlays = 400;
    static constexpr double kLatestMove = 8;
    static constexpr double kLeftOutShare = 0.25;
    static constexpr double kStuckSeconds = 30;

    explicit LevelChecker(HeadlessGame& game) : game_(game) {}

    /// Every try.
    LevelReport check(const std::string& civilization, int position);
    /// The tries of --quick: no move and every move at once.
    LevelReport checkQuickly(const std::string& civilization, int position);
    static void printTableHeader(std::ostream& out);
    static void printTableRow(std::ostream& out, const LevelReport& report);
    /// Per civilization: the levels won by some single move, and the puzzles among its second ten.
    static void printSummary(std::ostream& out, const std::vector<LevelReport>& reports);

    /// kRandomPlays random plays of the level, drawn the same way each run.
    DifficultyReport measureDifficulty(const std::string& civilization, int position);
    static void printDifficultyHeader(std::ostream& out);
    static void printDifficultyRow(std::ostream& out, const DifficultyReport& report);
    /// Per civilization: the mean win and stuck shares of its first ten levels and of its second ten.
    static void printDifficultySummary(std::ostream& out, const std::vector<DifficultyReport>& reports);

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
    /// Every subset of the moves at once at the start, and one frame apart.
    void checkSubsets(LevelReport& report);
    /// The recorded solution from the level's start, then left alone until the level is won; whether
    /// it left a non-grey chain uncut.
    bool playSolution(const LevelSolution& solution);
    /// The recorded solution as recorded, then with each wait shifted, then with each move left out.
    void checkSolution(LevelReport& report, const LevelSolution& solution);
    /// The widest of kSolutionShifts by which each of the solution's waits can be shifted, either
    /// way, and it still wins with every diamond; 0 when the narrowest loses.
    double widestWindow(const LevelReport& report, const LevelSolution& solution,
                        const std::vector<std::size_t>& waits);

    HeadlessGame& game_;
    /// Of each move of the level surveyed last, whether it is a chain holding a grey ball.
    std::vector<bool> greyChains_;
};

}  // namespace vantorals::levelcheck
