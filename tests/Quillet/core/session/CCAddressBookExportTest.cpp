/*
 * Checks that CCAddressBookExport turns the platform address book into plain lists and
 * dictionaries. These are every email address, names and images keyed by email, and contact forms
 * chosen by a field value and by whether phone numbers may be read. The fixture fills the shared
 * book with four people before each test and empties it afterwards. CCPrivateSession's contact
 * form is compared with the export it matches on a machine without text messaging.
 */
#include <gtest/gtest.h>

#include "Quillet/core/json/JSONConvenience.h"
#include "Quillet/core/session/CCAddressBookExport.h"
#include "Quillet/core/session/CCPrivateSession.h"
#include "platform/addressbook/AddressBook.h"

namespace quillet {
namespace {

using platform::Value;
using platform::addressbook::AddressBook;
using platform::addressbook::Person;

/// Four people, each showing a rule: nameless, phone only, no record id, last name only.
class CCAddressBookExportTest : public ::testing::Test {
protected:
    CCAddressBookExportTest() {
        // Each Person gives a first name, a last name, a record id, then emails and phone numbers
        // by label. Id -1 marks the person with no record id.
        AddressBook::setPeople({
            Person{"", "", 3, {{"home", "anon@example.com"}}, {{"mobile", "+100"}}},
            Person{"Ann", "", 4, {}, {{"mobile", "+200"}, {"work", "+201"}}},
            Person{"Bo", "Lind", -1, {{"home", "bo@home.example"}, {"work", "bo@work.example"}}, {}},
            Person{"", "Cole", 7, {{"other", "cole@example.com"}}, {{"home", "+400"}}},
        });
    }
    // Emptying the book keeps these people out of tests that expect an empty book.
    ~CCAddressBookExportTest() override { AddressBook::setPeople({}); }

    // value() throws when the text is not valid JSON, so a mistyped expected value fails loudly.
    static Value json(const char* text) { return JSONValue(text).value(); }
};

TEST_F(CCAddressBookExportTest, EveryAddressInBookOrder) {
    EXPECT_EQ(Value(CCAddressBookExport::emailAddresses()),
              json(R"(["anon@example.com","bo@home.example","bo@work.example","cole@example.com"])"));
}

TEST_F(CCAddressBookExportTest, NamesAndImagesKeyedByFirstAddress) {
    // Entries are keyed by each person's first address only. The name joins first and last names
    // with a space, so an empty first name leaves " Cole". With both names empty there is no name,
    // and with id -1 there is no image. Ann has no email, so she is missing.
    EXPECT_EQ(Value(CCAddressBookExport::emailAddressesNamesAndContactIds()), json(R"({
        "anon@example.com": {"image": "quillet-contactimage://3"},
        "bo@home.example": {"name": "Bo Lind"},
        "cole@example.com": {"name": " Cole", "image": "quillet-contactimage://7"}})"));
}

TEST_F(CCAddressBookExportTest, ContactFormsByFieldsAndTextMessaging) {
    struct Case {
        int fields;
        bool phonesReadable;
        const char* expected;
    };
    // Keys are book positions as text, and the nameless first person is never listed. 15 adds each
    // person's emaildict, which 13 never includes. A person with nothing left to show is left out,
    // as Ann is at 15 without phones.
    const Case cases[] = {
        // Names, phone numbers and images: the form that invites by text message.
        {13, true, R"({
            "1": {"name": "Ann ", "image": "quillet-contactimage://4", "phonedict": {"mobile": "+200", "work": "+201"}},
            "3": {"name": " Cole", "image": "quillet-contactimage://7", "phonedict": {"home": "+400"}}})"},
        // Without text messages no number is read, so nobody is reachable.
        {13, false, "{}"},
        {15, true, R"({
            "1": {"name": "Ann ", "image": "quillet-contactimage://4", "phonedict": {"mobile": "+200", "work": "+201"}},
            "2": {"name": "Bo Lind", "emaildict": {"home": "bo@home.example", "work": "bo@work.example"}},
            "3": {"name": " Cole", "image": "quillet-contactimage://7", "emaildict": {"other": "cole@example.com"},
                  "phonedict": {"home": "+400"}}})"},
        {15, false, R"({
            "2": {"name": "Bo Lind", "emaildict": {"home": "bo@home.example", "work": "bo@work.example"}},
            "3": {"name": " Cole", "image": "quillet-contactimage://7", "emaildict": {"other": "cole@example.com"}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fields " << c.fields << " phones " << c.phonesReadable);
        EXPECT_EQ(Value(CCAddressBookExport::contactsWith(c.fields, c.phonesReadable)), json(c.expected));
    }
}

// This machine's composer sends no text messages, so the session's contact form reads no numbers.
TEST_F(CCAddressBookExportTest, TheSessionReadsPhonesOnlyWhereTextMessagesCanBeSent) {
    // The session passes its own text-messaging support as the phone flag, and this machine
    // reports it as false.
    EXPECT_FALSE(CCPrivateSession::isSMSMessagingSupported());
    EXPECT_EQ(Value(CCPrivateSession::getArrayOfContactsWith(15)),
              Value(CCAddressBookExport::contactsWith(15, false)));
    EXPECT_TRUE(CCPrivateSession::getArrayOfContactsWith(13).empty());
}

TEST(CCAddressBookExportEmptyTest, AnEmptyBookGivesEmptyCollections) {
    // Runs without the fixture, on the book that the fixture's destructor leaves empty.
    EXPECT_TRUE(CCAddressBookExport::emailAddresses().empty());
    EXPECT_TRUE(CCAddressBookExport::emailAddressesNamesAndContactIds().empty());
    EXPECT_TRUE(CCAddressBookExport::contactsWith(15, true).empty());
}

}  // namespace
}  // namespace quillet
