#pragma once

#include <string>
#include <vector>

namespace platform::addressbook {

/// A record without an id of its own.
inline constexpr int kInvalidRecordId = -1;

/// An e-mail address or a phone number with its label ("home", "work", "mobile" ...).
struct LabelledValue {
    std::string label;
    std::string value;
};

/// A record of type person: empty names are missing ones.
struct Person {
    std::string firstName;
    std::string lastName;
    int recordId = kInvalidRecordId;
    std::vector<LabelledValue> emails;
    std::vector<LabelledValue> phones;
};

/// The device's contacts. This machine has no address book of its own, so it starts empty; whoever
/// stands in for the owner's contacts (a test, a script) sets the people it holds.
/// Threads: safe from any thread.
class AddressBook {
public:
    /// Every person, in record order.
    static std::vector<Person> people();
    static void setPeople(std::vector<Person> people);
    /// A person's photo as image file bytes: always none, since this machine keeps no photos.
    static std::vector<unsigned char> imageDataForPerson(int /*recordId*/) { return {}; }
};

}  // namespace platform::addressbook
