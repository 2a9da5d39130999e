#pragma once

#include <string>

#include "libs/nimbrel2d/CCLayer.h"

namespace vantorals {

/// One level of a room: closed, open, or completed with its best diamond count. The end of a touch
/// inside the button's square starts an open level, wherever the touch began.
class LevelButton : public nimbrel2d::CCLayer {
public:
    PF_NO_FACTORY(LevelButton, node);
    static LevelButton* buttonWithNumber(int number, const std::string& civilizationName);
    bool initWithNumber(int number, const std::string& civilizationName);

    /// The frame showing a best count of diamonds; a saved count outside 0-2 (damaged preferences)
    /// is held to that range, since only those frames exist.
    static std::string diamondsFrameName(int diamonds, const std::string& civilization);
    /// The side of the square a touch must end in, centred on the button.
    static float touchSide();

    void ccTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;
    int implementedTouchesMethods() const override { return nimbrel2d::kCCTouchEndedBit; }
    void goToTheLevel();

    int levelNumber() const { return levelNumber_; }
    const std::string& civilizationName() const { return civilizationName_; }
    void setCivilizationName(const std::string& name) { civilizationName_ = name; }
    bool isClosed() const { return isClosed_; }

protected:
    ~LevelButton() override = default;

private:
    int levelNumber_ = 0;
    std::string civilizationName_;
    bool isClosed_ = true;
};

}  // namespace vantorals
