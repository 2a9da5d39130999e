#pragma once

#include "platform/foundation/Value.h"

namespace quillet {

template <class T>
class CCSharedInstance;

/// Told when an update of the player's document ends, with the goods and balances it holds (null
/// when none).
class QuilletVirtualGoodsDelegate {
public:
    virtual ~QuilletVirtualGoodsDelegate() = default;
    virtual void quilletVirtualGoodsInfoUpdatedWithSuccess(bool /*success*/, const platform::Value& /*goods*/,
                                                           const platform::Value& /*balances*/) {}
};

/// The player's virtual goods and currency balances, kept on the service inside the player
/// document: read from the shared QuilletPlayer's document and posted through it. Holds no data
/// of its own.
/// Threads: main thread only, but for sharedInstance and releaseSharedInstance.
class QuilletVirtualGoods {
public:
    /// Making it makes the shared player as well.
    static QuilletVirtualGoods* sharedInstance();
    static void releaseSharedInstance();

    bool virtualGoodsInfoIsUpToDate();
    /// The player's update when no document is held.
    void startUpdating();
    /// The player's update whether or not a document is held.
    void updateNow();
    void postGoods(const platform::Value& goods);
    void postBalances(const platform::Value& balances);
    /// Posts whichever is not null.
    void postGoods(const platform::Value& goods, const platform::Value& balances);
    /// The goods the screens show locked.
    void setLockedGoods(const platform::Value::Array& goods);
    /// The document's dictionaries; null when empty, and when no document is held (an update
    /// starts then).
    const platform::Value& goods();
    const platform::Value& balances();

    QuilletVirtualGoodsDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(QuilletVirtualGoodsDelegate* delegate) { delegate_ = delegate; }

    /// The player's update ended: the delegate hears it with the goods and balances now held.
    void quilletPlayerUpdateFinishedWithSuccess(bool success);

private:
    friend class CCSharedInstance<QuilletVirtualGoods>;
    QuilletVirtualGoods();
    ~QuilletVirtualGoods() = default;

    const platform::Value& member(const char* key);
    void post(const platform::Value& goods, const platform::Value& balances);

    QuilletVirtualGoodsDelegate* delegate_ = nullptr;
};

}  // namespace quillet
