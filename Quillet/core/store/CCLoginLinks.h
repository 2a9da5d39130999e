#pragma once

namespace quillet {

// What the login handler sets going in the rest of the library: small views of the post queues,
// the buffers, the session and the player, which those parts implement.

/// A queue of requests waiting to be posted.
class CCPostQueueControl {
public:
    virtual ~CCPostQueueControl() = default;
    /// Makes the items tried too often in this run eligible again.
    virtual void retryAllPosts() = 0;
    virtual void startPosting() = 0;
};

/// A store of what the library has already reported.
class CCBufferControl {
public:
    virtual ~CCBufferControl() = default;
    virtual void clearBuffer() = 0;
};

class CCLoginSession {
public:
    virtual ~CCLoginSession() = default;
    virtual CCPostQueueControl& postQueue() = 0;
    virtual CCPostQueueControl& gameCenterPostQueue() = 0;
    virtual CCBufferControl& achievementBuffer() = 0;
    virtual CCBufferControl& offersBuffer() = 0;
    virtual CCBufferControl& leaderboardBuffer() = 0;
    virtual void facebookLogout(bool refreshAfterwards, bool clientOnly) = 0;
    virtual void requestHistoricLeaderboardAndAchievementData() = 0;
    /// Tells the pull tab, when there is one, that the signed-in player changed.
    virtual void pullTabUserSignedInChange() = 0;
};

class CCLoginPlayer {
public:
    virtual ~CCLoginPlayer() = default;
    virtual void updatePlayerInfo() = 0;
};

}  // namespace quillet
