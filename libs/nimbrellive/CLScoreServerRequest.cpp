/*
 * Sends score-list and rank queries to the score server and reports the answer to a delegate. Each
 * query builds a path with a percent-encoded game name, records whether only a rank is wanted, and
 * starts the exchange; the request holds itself in running_ until the exchange ends.
 * exchangeFinished chooses the delegate message from the HTTP status and the query kind, and the
 * delegate reads the answer through parseScores or parseRank.
 */
#include "libs/nimbrellive/CLScoreServerRequest.h"

#include "libs/ScoreJSON/CJSONDeserializer.h"
#include "libs/nimbrellive/CLScoreServerReplies.h"
#include "libs/nimbrellive/CLScoreServerSettings.h"

namespace nimbrellive {

CLScoreServerRequest::CLScoreServerRequest(const std::string& gameName,
                                           CLScoreServerRequestDelegate* delegate)
    : gameName_(encodeData(gameName)), delegate_(delegate) {}

CLScoreServerRequest* CLScoreServerRequest::serverWithGameName(const std::string& gameName,
                                                               CLScoreServerRequestDelegate* delegate) {
    return platform::autoreleased(new CLScoreServerRequest(gameName, delegate));
}

bool CLScoreServerRequest::requestScores(int queryType, int limit, int offset, int flags,
                                         const std::string& category) {
    // Without kFlagDevice the device field is still sent, but empty.
    const std::string device =
        flags & kFlagDevice ? encodeData(CLScoreServerSettings::deviceIdentifier()) : "";
    return query("/api/get-scores?gamename=" + gameName_ + "&querytype=" + std::to_string(queryType) +
                     "&offset=" + std::to_string(offset) + "&limit=" + std::to_string(limit) + "&flags=" +
                     std::to_string(flags) + "&category=" + encodeData(category) + "&device=" + device,
                 false);
}

bool CLScoreServerRequest::requestRankForScore(int score, const std::string& category) {
    return query("/api/get-rank-for-score?gamename=" + gameName_ + "&category=" + encodeData(category) +
                     "&score=" + std::to_string(score),
                 true);
}

bool CLScoreServerRequest::query(const std::string& pathAndQuery, bool rankOnly) {
    // Set before starting, so the finish callback knows which kind of query it answers.
    reqRankOnly_ = rankOnly;
    // A failed start leaves running_ null, so no self-reference outlives a query that never began.
    running_ = exchange_.start(CLScoreServerExchange::requestFor(pathAndQuery)) ? this : nullptr;
    return running_;
}

std::optional<platform::Value::Array> CLScoreServerRequest::parseScores() const {
    std::optional<platform::ValueDictionary> reply =
        scorejson::CJSONDeserializer().deserializeAsDictionary(exchange_.reply(), nullptr);
    if (!reply) return std::nullopt;
    platform::Value* scores = reply->find("scores");
    if (!scores || !scores->isArray()) return std::nullopt;
    // The array can be moved out because the parsed dictionary is local to this call.
    return std::move(scores->asArray());
}

int CLScoreServerRequest::parseRank() const { return rankInReply(exchange_.reply()); }

void CLScoreServerRequest::exchangeFinished() {
    // An error page or a redirect is no answer to the query, however it reads.
    if (!exchange_.succeeded()) return finish(&CLScoreServerRequestDelegate::scoreRequestFail);
    // With a 2xx status, the rank query and the list query get different success messages.
    finish(reqRankOnly_ ? &CLScoreServerRequestDelegate::scoreRequestRankOk
                        : &CLScoreServerRequestDelegate::scoreRequestOk);
}

void CLScoreServerRequest::exchangeFailed() { finish(&CLScoreServerRequestDelegate::scoreRequestFail); }

void CLScoreServerRequest::finish(void (CLScoreServerRequestDelegate::*message)(CLScoreServerRequest*)) {
    // Moving running_ into a local keeps the request alive through the delegate call even if the
    // delegate releases it.
    const platform::Ref<CLScoreServerRequest> keep = std::move(running_);
    if (delegate_) (delegate_->*message)(this);
}

}  // namespace nimbrellive
