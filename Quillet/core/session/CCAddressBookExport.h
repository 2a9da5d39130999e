#pragma once

#include "platform/foundation/Value.h"

namespace quillet {

/// The device's contacts in the shapes the service's contact forms send.
class CCAddressBookExport {
public:
    /// Bits of contactsWith: what each person's record carries besides "name".
    enum Field : int {
        kEmails = 2,
        kPhones = 4,
        kImage = 8,
    };

    /// Every e-mail address of every person, in order.
    static platform::Value::Array emailAddresses();
    /// For each person with an e-mail address, keyed by the first one: "name" (when the person has a
    /// first or last name) and "image" (when the record has an id).
    static platform::Value::Dictionary emailAddressesNamesAndContactIds();
    /// For each person with a first or last name that has at least one e-mail address or phone
    /// number of the kinds asked for, keyed by the person's index in the book: "name", and by the
    /// bits of `fields` "image", "emaildict" (label -> address) and "phonedict" (label -> number).
    /// Phone numbers are read only when `phonesReadable` (the device can send text messages).
    static platform::Value::Dictionary contactsWith(int fields, bool phonesReadable);
};

}  // namespace quillet
