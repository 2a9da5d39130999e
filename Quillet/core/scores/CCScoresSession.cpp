/*
 * Holds the running session in an atomic pointer, so shared and setShared never race on it.
 */
#include "Quillet/core/scores/CCScoresSession.h"

#include <atomic>

namespace quillet {

namespace {
std::atomic<CCScoresSession*> sharedSession = nullptr;
}  // namespace

CCScoresSession* CCScoresSession::shared() { return sharedSession.load(); }

void CCScoresSession::setShared(CCScoresSession* session) { sharedSession.store(session); }

}  // namespace quillet
