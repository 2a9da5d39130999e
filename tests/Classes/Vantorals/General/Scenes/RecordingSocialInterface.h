#pragma once

#include <string>
#include <vector>

#include "Classes/Vantorals/General/SocialInterface.h"

namespace vantorals::test {

/// A social interface that records each call as a word or two ("open profile", "close", "sign in",
/// "setting 5 YES") and shows an interface unless told to refuse, in which case it reports the
/// opening closed at once, as every implementation must.
class RecordingSocialInterface : public SocialInterface {
public:
    std::vector<std::string> calls;
    bool active = false;
    bool refuses = false;

    void activateQuilletSetting(int setting, const std::string& value) override {
        calls.push_back("setting " + std::to_string(setting) + " " + value);
    }
    void authenticateLocalPlayer(SignInHandler handler) override {
        calls.push_back("sign in");
        handler("");
    }
    bool isQuilletUIActive() const override { return active; }
    void activateQuilletUI() override { open("open"); }
    void activateQuilletUIAtProfile() override { open("open profile"); }
    void activateQuilletUIAtGifting() override { open("open gifting"); }
    void deactivateQuilletUI() override {
        calls.push_back("close");
        active = false;
        reportClosed();
    }
    void activateQuilletPullTab(const std::string& edge) override {
        calls.push_back("open pull tab " + edge);
    }
    void deactivateQuilletPullTab() override { calls.push_back("close pull tab"); }

private:
    void open(const std::string& call) {
        calls.push_back(call);
        if (refuses) {
            reportClosed();
        } else {
            active = true;
        }
    }
};

}  // namespace vantorals::test
