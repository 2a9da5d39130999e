#pragma once

#include <optional>
#include <string>

#include "libs/nimbrellive/CLScoreServerExchange.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Ref.h"
#include "platform/foundation/Value.h"

namespace nimbrellive {

class CLScoreServerRequest;

/// How a query ended. Not retained by the request.
class CLScoreServerRequestDelegate {
public:
    virtual ~CLScoreServerRequestDelegate() = default;
    virtual void scoreRequestOk(CLScoreServerRequest*) {}
    virtual void scoreRequestRankOk(CLScoreServerRequest*) {}
    virtual void scoreRequestFail(CLScoreServerRequest*) {}
};

/// Asks the score server for a list of scores or for the rank a score would have. One query at a
/// time; its answer stays readable until the next. The request keeps itself alive while it runs.
/// Main thread only.
class CLScoreServerRequest : public platform::Object, private CLScoreServerExchangeListener {
public:
    /// The flag that asks for this device's own scores: the device's identifier goes with the query.
    static constexpr int kFlagDevice = 2;

    static CLScoreServerRequest* serverWithGameName(const std::string& gameName,
                                                    CLScoreServerRequestDelegate* delegate);

    /// Queries scores; the query type, limit, offset, flags and category go to the server as they
    /// are. Whether the query could be started.
    bool requestScores(int queryType, int limit, int offset, int flags, const std::string& category = "");
    /// Queries the rank the score would have in the category.
    bool requestRankForScore(int score, const std::string& category);

    /// The "scores" array of the last answer, or nothing when the answer is no JSON object or has
    /// no such array.
    std::optional<platform::Value::Array> parseScores() const;
    /// The last answer's number, without what precedes and follows its digits (0 when none).
    int parseRank() const;

    const std::shared_ptr<platform::net::URLConnection>& connection() const { return exchange_.connection(); }

private:
    CLScoreServerRequest(const std::string& gameName, CLScoreServerRequestDelegate* delegate);
    ~CLScoreServerRequest() override = default;

    bool query(const std::string& pathAndQuery, bool rankOnly);
    void exchangeFinished() override;
    void exchangeFailed() override;
    /// Lets go of itself, then tells the delegate, which may release it.
    void finish(void (CLScoreServerRequestDelegate::*message)(CLScoreServerRequest*));

    const std::string gameName_;
    CLScoreServerRequestDelegate* const delegate_;
    bool reqRankOnly_ = false;
    CLScoreServerExchange exchange_{*this};
    platform::Ref<CLScoreServerRequest> running_;
};

}  // namespace nimbrellive
