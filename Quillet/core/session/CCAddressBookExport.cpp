/*
 * Turns the device address book into the plain dictionaries and arrays that the service's contact
 * forms take. Each method reads AddressBook::people() afresh and builds its result from nothing;
 * nothing is kept between calls. The shared helpers fix how names, image links and labelled values
 * are written.
 */
#include "Quillet/core/session/CCAddressBookExport.h"

#include <string>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Format.h"

namespace quillet {

using platform::Value;
using platform::addressbook::AddressBook;
using platform::addressbook::kInvalidRecordId;
using platform::addressbook::LabelledValue;
using platform::addressbook::Person;

namespace {

bool hasName(const Person& person) { return !person.firstName.empty() || !person.lastName.empty(); }

/// "first last", a missing part left empty, as the service expects it.
std::string fullName(const Person& person) { return person.firstName + " " + person.lastName; }

std::string imageLink(const Person& person) {
    return platform::format("quillet-contactimage://%d", person.recordId);
}

Value::Dictionary byLabel(const std::vector<LabelledValue>& values) {
    Value::Dictionary dictionary;
    // The dictionary holds one entry per label, so values that share a label collapse into one
    // entry.
    for (const LabelledValue& labelled : values) dictionary.set(labelled.label, labelled.value);
    return dictionary;
}

}  // namespace

Value::Array CCAddressBookExport::emailAddresses() {
    Value::Array addresses;
    for (const Person& person : AddressBook::people()) {
        for (const LabelledValue& email : person.emails) addresses.emplace_back(email.value);
    }
    return addresses;
}

Value::Dictionary CCAddressBookExport::emailAddressesNamesAndContactIds() {
    Value::Dictionary contacts;
    for (const Person& person : AddressBook::people()) {
        if (person.emails.empty()) continue;
        Value::Dictionary entry;
        if (hasName(person)) entry.set("name", fullName(person));
        if (person.recordId != kInvalidRecordId) entry.set("image", imageLink(person));
        // Only the first address is used as the key, so people who share a first address share one
        // key.
        contacts.set(person.emails.front().value, std::move(entry));
    }
    return contacts;
}

Value::Dictionary CCAddressBookExport::contactsWith(int fields, bool phonesReadable) {
    Value::Dictionary contacts;
    // One copy of the list is taken, so every index used as a key refers to the same snapshot of
    // the book.
    const std::vector<Person> people = AddressBook::people();
    for (std::size_t index = 0; index < people.size(); ++index) {
        const Person& person = people[index];
        if (!hasName(person)) continue;
        Value::Dictionary record;
        record.set("name", fullName(person));
        if ((fields & kImage) && person.recordId != kInvalidRecordId) record.set("image", imageLink(person));
        bool reachable = false;
        if ((fields & kEmails) && !person.emails.empty()) {
            record.set("emaildict", byLabel(person.emails));
            reachable = true;
        }
        if ((fields & kPhones) && phonesReadable && !person.phones.empty()) {
            record.set("phonedict", byLabel(person.phones));
            reachable = true;
        }
        // Keys are indexes into the full list, not a running count, so skipped people leave gaps:
        // if person 1 has no name, the keys run 0, 2.
        if (reachable) contacts.set(std::to_string(index), std::move(record));
    }
    return contacts;
}

}  // namespace quillet
