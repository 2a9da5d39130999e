#pragma once

#include "Classes/Vantorals/General/GameLevelHost.h"

namespace vantorals::levelcheck {

/// How one play of a level ended: won (with the diamonds it collected), restarted after a mistake
/// (a ball lost or dropped in the wrong amphora), or neither yet; and the diamonds taken on the way,
/// won or not.
struct PlayOutcome {
    bool won = false;
    bool restarted = false;
    int diamonds = 0;
    int diamondsTaken = 0;
    bool isOver() const { return won || restarted; }
};

/// The game's level host, silent and keeping no progress: it notes how the level ends instead.
class CheckingHost : public GameLevelHost {
public:
    void startPlay() { outcome_ = {}; }
    const PlayOutcome& outcome() const { return outcome_; }

    void levelIsCompleted(const std::string& civilization, int number, int finalScore,
                          int diamondsCollected) override;
    /// The mistake's sound is the first sign of a restart.
    void playSound(const std::string& name) override;
    void playMusic(const std::string&) override {}
    void chainWasCut() override {}
    void diamondCollected(nimbrel2d::CCNode* panel, int count) override;
    void wasDroppedCorrectBall() override {}
    void wasDroppedWrongBall() override {}
    void addShotACannon() override {}
    void addShotACrossbow() override {}

private:
    PlayOutcome outcome_;
};

}  // namespace vantorals::levelcheck
