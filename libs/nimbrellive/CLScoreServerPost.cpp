/*
 * Builds and sends a signed score form, then reports its outcome to a delegate. submitScore sorts
 * the score's keys without case, adds each value to the form and to the hashed text, then appends
 * the device id, game name, MD5 hash and protocol version. The request goes out through the
 * exchange; the post holds itself in running_ until exchangeFinished or exchangeFailed calls
 * finish. ranking_ and scoreDidUpdate_ change only on an accepted reply that carries those fields.
 */
#include "libs/nimbrellive/CLScoreServerPost.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "libs/nimbrellive/CLScoreServerReplies.h"
#include "libs/nimbrellive/CLScoreServerSettings.h"
#include "platform/bytes/Text.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/net/MD5.h"

namespace nimbrellive {

namespace {

/// Ascending, letters compared without case; keys equal that way keep the dictionary's order.
bool alphabeticSort(const std::string& a, const std::string& b) {
    // Each character pair is compared after lowering ASCII letters, so "Category" sorts before
    // "cc_playername".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::bytes::asciiLower(x) < platform::bytes::asciiLower(y);
    });
}

}  // namespace

CLScoreServerPost::CLScoreServerPost(std::string gameName, std::string gameKey,
                                     CLScoreServerPostDelegate* delegate)
    : gameKey_(std::move(gameKey)), gameName_(std::move(gameName)), delegate_(delegate) {}

CLScoreServerPost* CLScoreServerPost::serverWithGameName(std::string gameName, std::string gameKey,
                                                         CLScoreServerPostDelegate* delegate) {
    // The caller receives an autoreleased post and must retain it to keep it past the current
    // pool.
    return platform::autoreleased(new CLScoreServerPost(std::move(gameName), std::move(gameKey), delegate));
}

bool CLScoreServerPost::sendScore(const platform::ValueDictionary& score) {
    return submitScore(score, false);
}

bool CLScoreServerPost::updateScore(const platform::ValueDictionary& score) {
    if (!score.contains("cc_playername"))
        platform::raise("nimbrelLive:updateScore", "cc_playername not found");
    return submitScore(score, true);
}

bool CLScoreServerPost::submitScore(const platform::ValueDictionary& score, bool forUpdate) {
    // Every submit starts from an empty form and hash text and a status of kPostOk.
    bodyValues_.clear();
    hashedText_.clear();
    postStatus_ = kPostOk;

    std::vector<std::string> keys;
    for (const auto& entry : score) keys.push_back(entry.first);
    // The sort fixes the hash order: keys "score", "cc_playername", "Category" hash their values
    // as Category, cc_playername, score, and the stable sort keeps keys equal without case in the
    // dictionary's order.
    std::stable_sort(keys.begin(), keys.end(), alphabeticSort);
    for (const std::string& key : keys) calculateHashAndAddValue(score[key], key);

    // These four fields go into the form but not into the hashed text; the hash is computed here,
    // after every score value has been added.
    addValue(CLScoreServerSettings::deviceIdentifier(), "cc_device_id");
    addValue(gameName_, "cc_gamename");
    addValue(getHashForData(), "cc_hash");
    addValue(kProtocolVersion, "cc_prot_ver");

    auto request = CLScoreServerExchange::requestFor(forUpdate ? "/api/update-score" : "/api/post-score");
    if (request) {
        request->setHTTPMethod("POST");
        request->setValue("application/x-www-form-urlencoded", "Content-Type");
        // Joins the fields with "&": ["a=1", "b=2"] gives "a=1&b=2".
        request->setHTTPBody(std::accumulate(bodyValues_.begin(), bodyValues_.end(), std::string(),
                                             [](std::string body, const std::string& pair) {
                                                 return body.empty() ? pair : body + "&" + pair;
                                             }));
    }
    // A missing request (no host) makes start fail, so running_ stays null and nothing keeps the
    // post alive.
    running_ = exchange_.start(std::move(request)) ? this : nullptr;
    return running_;
}

void CLScoreServerPost::addValue(const std::string& value, const std::string& key) {
    bodyValues_.push_back(encodeData(key) + "=" + encodeData(value));
}

void CLScoreServerPost::calculateHashAndAddValue(const platform::Value& value, const std::string& key) {
    // Only strings, numbers and booleans can be sent; any other value stops the submit with an
    // exception.
    if (!value.isString() && !value.isNumber() && !value.isBoolean())
        platform::raise("Invalid format for value", "Invalid format for value. addValue");
    const std::string text = value.stringValue();
    addValue(text, key);
    hashedText_ += text;
}

std::string CLScoreServerPost::getHashForData() const {
    // The hash covers the values in sorted order followed by the game key.
    return platform::net::md5Hex(hashedText_ + gameKey_);
}

void CLScoreServerPost::exchangeFailed() {
    postStatus_ = kPostConnectionFailed;
    finish(false);
}

void CLScoreServerPost::exchangeFinished() {
    const std::string& reply = exchange_.reply();
    // A reply of any other status is an error page or a redirect, whatever its text.
    if (exchange_.succeeded()) {
        if (const CLPostReply read = CLPostReply::read(reply); read.accepted) {
            // A field the reply omits keeps the earlier value.
            ranking_ = read.ranking.value_or(ranking_);
            scoreDidUpdate_ = read.scoreDidUpdate.value_or(scoreDidUpdate_);
            return finish(true);
        }
    }
    platform::logMessage("nimbrellive: Post Score failed. Reason: %s", reply.c_str());
    postStatus_ = kPostRefused;
    finish(false);
}

void CLScoreServerPost::finish(bool accepted) {
    // Moving running_ into a local lets the delegate release the post while it stays alive until
    // this function returns.
    const platform::Ref<CLScoreServerPost> keep = std::move(running_);
    if (!delegate_) return;
    if (accepted)
        delegate_->scorePostOk(this);
    else
        delegate_->scorePostFail(this);
}

}  // namespace nimbrellive
