#pragma once

#include <string>

#include "Quillet/core/store/CCLoginLinks.h"
#include "platform/foundation/Value.h"

namespace quillet {

class CCScoresSession;

/// The offers whose install report was queued, kept in the data store under "CCOffersBuffer": each
/// is reported once. Threads: main thread only.
class CCOffersBuffer : public CCBufferControl {
public:
    explicit CCOffersBuffer(CCScoresSession& session);

    /// Reports the install through the offer unless it was reported already.
    void postOffer(const std::string& offerId);
    /// Queues the report whatever was recorded; false (logged) when it could not be queued.
    bool doPostOffer(const std::string& offerId);
    void clearPostQueueForOfferId(const std::string& offerId);

    void clearBuffer() override;
    void loadFromFile();
    void writeToFile();
    const platform::Value::Dictionary& offers() const { return _offersDict; }

private:
    CCScoresSession& session_;
    platform::Value::Dictionary _offersDict;
};

}  // namespace quillet
