#pragma once

#include "platform/foundation/Value.h"
#include "platform/net/URL.h"

namespace quillet {

class CCAsyncPostManager;

// What the buffers of reported results share: their dictionaries in the data store, written through
// at once, and the bodiless posts their reports are.

/// The dictionary the data store holds under key; a value of another kind is logged and dropped.
platform::Value::Dictionary storedBufferDictionary(const char* key);
/// Stores the dictionary under key and writes the data store.
void writeBufferDictionary(const char* key, const platform::Value::Dictionary& dictionary);
/// Queues a bodiless signed post of the URL.
void queueNullPost(CCAsyncPostManager& postManager, const platform::net::URL& url);

}  // namespace quillet
