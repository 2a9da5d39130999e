/*
 * Storage helpers shared by the score buffers: each reads a dictionary from the shared data store,
 * writes a dictionary back to the store at once, or queues a bodiless post on a post manager.
 */
#include "Quillet/core/scores/CCBufferStorage.h"

#include "Quillet/core/queues/CCAsyncPostManager.h"
#include "Quillet/core/server/CCUrlServerData.h"
#include "Quillet/core/store/CCDataStore.h"
#include "platform/foundation/Log.h"

namespace quillet {

using platform::Value;

Value::Dictionary storedBufferDictionary(const char* key) {
    const Value stored = CCDataStore::sharedInstance()->valueForKey(key);
    if (stored.isDictionary()) return stored.asDictionary();
    // A null value is the normal first-run case and is not logged. A value of any other kind is
    // reported and then replaced by an empty dictionary.
    if (!stored.isNull())
        platform::logMessage("Quillet Error: the data store's %s is not a dictionary; starting afresh", key);
    return {};
}

void writeBufferDictionary(const char* key, const Value::Dictionary& dictionary) {
    CCDataStore* store = CCDataStore::sharedInstance();
    store->removeValueForKey(key);
    store->setValueForKey(key, Value(dictionary));
    store->writeToFile();
}

void queueNullPost(CCAsyncPostManager& postManager, const platform::net::URL& url) {
    auto post = platform::Ref<CCNullPost>::adopt(new CCNullPost);
    post->initWithUrl(url);
    postManager.scheduleDataForPost(post.get());
}

}  // namespace quillet
