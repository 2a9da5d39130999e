/*
 * Keeps one process-wide list of people behind a mutex: people() returns a copy taken under the
 * lock, and setPeople() replaces the whole list under it.
 */
#include "platform/addressbook/AddressBook.h"

#include <mutex>
#include <utility>

namespace platform::addressbook {

namespace {

struct Book {
    std::mutex mutex;
    std::vector<Person> people;
};

// A function-local static, built on first use.
Book& book() {
    static Book shared;
    return shared;
}

}  // namespace

std::vector<Person> AddressBook::people() {
    std::lock_guard lock(book().mutex);
    return book().people;
}

void AddressBook::setPeople(std::vector<Person> people) {
    std::lock_guard lock(book().mutex);
    book().people = std::move(people);
}

}  // namespace platform::addressbook
