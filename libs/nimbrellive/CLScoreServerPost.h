#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libs/nimbrellive/CLScoreServerExchange.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace nimbrellive {

class CLScoreServerPost;

/// How a post ended. Not retained by the post.
class CLScoreServerPostDelegate {
public:
    virtual ~CLScoreServerPostDelegate() = default;
    virtual void scorePostOk(CLScoreServerPost*) {}
    virtual void scorePostFail(CLScoreServerPost*) {}
};

/// Posts a new score, or updates a player's, signed with an MD5 over the score's values and the
/// game's key. One post at a time; its outcome stays readable until the next. The post keeps itself
/// alive while it runs. Main thread only.
class CLScoreServerPost : public platform::Object, private CLScoreServerExchangeListener {
public:
    /// The post's state: under way or accepted, no answer came, or the server refused it.
    enum PostStatus : std::int32_t { kPostOk = 0, kPostConnectionFailed = 1, kPostRefused = 2 };
    static constexpr const char* kProtocolVersion = "1.1";

    static CLScoreServerPost* serverWithGameName(std::string gameName, std::string gameKey,
                                                 CLScoreServerPostDelegate* delegate);

    /// Posts a new score: its keys and values (strings or numbers) as the form's fields. Whether the
    /// post could be started.
    bool sendScore(const platform::ValueDictionary& score);
    /// Updates the score of the player named under "cc_playername", which it must hold.
    bool updateScore(const platform::ValueDictionary& score);
    bool submitScore(const platform::ValueDictionary& score, bool forUpdate);

    /// The rank the server gave the last accepted post (0 until one).
    std::uint32_t ranking() const { return ranking_; }
    /// Whether the last accepted post changed the stored score.
    bool scoreDidUpdate() const { return scoreDidUpdate_; }
    PostStatus postStatus() const { return postStatus_; }
    const std::shared_ptr<platform::net::URLConnection>& connection() const { return exchange_.connection(); }

private:
    CLScoreServerPost(std::string gameName, std::string gameKey, CLScoreServerPostDelegate* delegate);
    ~CLScoreServerPost() override = default;

    void addValue(const std::string& value, const std::string& key);
    void calculateHashAndAddValue(const platform::Value& value, const std::string& key);
    std::string getHashForData() const;
    void exchangeFinished() override;
    void exchangeFailed() override;
    /// Tells the delegate after the post let go of itself; the delegate may release it.
    void finish(bool accepted);

    const std::string gameKey_;
    const std::string gameName_;
    CLScoreServerPostDelegate* const delegate_;
    std::uint32_t ranking_ = 0;
    bool scoreDidUpdate_ = false;
    std::vector<std::string> bodyValues_;
    PostStatus postStatus_ = kPostOk;
    std::string hashedText_;
    CLScoreServerExchange exchange_{*this};
    platform::Ref<CLScoreServerPost> running_;
};

}  // namespace nimbrellive
