// levelcheck [--quick | --report] [--bundle FOLDER] [CIVILIZATION [POSITION]]: plays the shipped levels
// headless through the game's own level host and prints, as a table, what each kind of try did to each
// level (wins W, restarts R), then per civilization how many levels fall to each shortcut a player tries,
// how many are won by leaving grey balls' chains alone, and how many of its second ten are puzzles.
// --quick plays only with no move and with every move at once. Exits 1 when a level is won with no move
// or gives a diamond with no move; when it falls to a shortcut (every move at once, one frame apart in
// some order, after a wait, or some of its moves at once at the start, outside the first three of its
// civilization; a single move past its fifth); when a chain or amphora of it lies under the bar, a
// button of the bar or its own touch button; or when its recorded solution does not win with all its
// diamonds, at its waits and with each wait shifted by a quarter of a second, or (past the third level)
// still wins with one of its moves left out.
// --report instead plays each level at random (see DifficultyReport) and prints how often such plays
// win and end stuck, and per civilization the means of its first ten levels and of its second ten.
#include <stdlib.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ConfiguredPaths.h"
#include "platform/foundation/AutoreleasePool.h"
#include "tools/levelcheck/HeadlessGame.h"
#include "tools/levelcheck/LevelChecker.h"
#include "tools/levelcheck/ShippedLevels.h"

using namespace vantorals::levelcheck;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: levelcheck [--quick | --report] [--bundle FOLDER] [CIVILIZATION [POSITION]]\n");
    return 2;
}

bool fails(const LevelReport& report, bool quick) {
    if (!report.exists || report.tooEasy() || !report.tipFaults.empty() || !report.coveredParts.empty()) {
        return true;
    }
    return !quick && report.solutionFails();
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false;
    bool difficulty = false;
    std::string bundle = VANTORALS_BUNDLE_DIR;
    std::vector<std::string> selection;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            quick = true;
        } else if (argument == "--report") {
            difficulty = true;
        } else if (argument == "--bundle" && i + 1 < argc) {
            bundle = argv[++i];
        } else if (argument.starts_with("-")) {
            return usage();
        } else {
            selection.push_back(argument);
        }
    }
    if (selection.size() > 2 || (quick && difficulty)) return usage();
    // Headless and silent, and the software GL without worker threads: nothing is drawn.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "0", 0);

    platform::AutoreleasePool pool;
    HeadlessGame game(bundle);
    LevelChecker checker(game);
    const auto selected = [&selection](const ShippedLevel& level) {
        if (!selection.empty() && level.civilization != selection[0]) return false;
        return selection.size() < 2 || std::to_string(level.position) == selection[1];
    };
    if (difficulty) {
        LevelChecker::printDifficultyHeader(std::cout);
        std::vector<DifficultyReport> reports;
        for (const ShippedLevel& level : shippedLevels()) {
            if (!selected(level)) continue;
            reports.push_back(checker.measureDifficulty(level.civilization, level.position));
            LevelChecker::printDifficultyRow(std::cout, reports.back());
            std::cout.flush();
        }
        LevelChecker::printDifficultySummary(std::cout, reports);
        return 0;
    }
    LevelChecker::printTableHeader(std::cout);
    bool failed = false;
    std::vector<LevelReport> reports;
    for (const ShippedLevel& level : shippedLevels()) {
        if (!selected(level)) continue;
        const LevelReport report = quick ? checker.checkQuickly(level.civilization, level.position)
                                         : checker.check(level.civilization, level.position);
        LevelChecker::printTableRow(std::cout, report);
        std::cout.flush();
        failed = failed || fails(report, quick);
        reports.push_back(report);
    }
    if (!quick) LevelChecker::printSummary(std::cout, reports);
    return failed ? 1 : 0;
}
