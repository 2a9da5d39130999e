#pragma once

#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// Per-target records of the scheduler and the action manager: found by the target's identity (the
/// whole pointer) in constant time and walked in the order in which the targets were first added.
/// Records never move, so a walk may hold one across calls that add or erase other records; a target
/// added again after its record was erased goes to the end of the order. Erasing the record that
/// walk() is visiting waits until its visit is over.
template <class Record>
class TargetTable {
public:
    using iterator = typename std::list<Record>::iterator;

    iterator begin() { return order_.begin(); }
    iterator end() { return order_.end(); }
    bool empty() const { return order_.empty(); }

    /// The record of the target, or nullptr.
    Record* find(const platform::Object* target) {
        auto found = index_.find(target);
        return found == index_.end() ? nullptr : &*found->second;
    }

    /// Appends a record made from the arguments for a target that has none.
    Record& add(const platform::Object* target, Record record) {
        order_.push_back(std::move(record));
        index_.emplace(target, std::prev(order_.end()));
        return order_.back();
    }

    /// Removes the target's record. The record is destroyed after it left the table, so whatever its
    /// destruction releases may use the table again. The record being visited stays (and is found)
    /// until its visit is over.
    void erase(const platform::Object* target) {
        auto found = index_.find(target);
        if (found == index_.end()) return;
        const iterator position = found->second;
        if (&*position == visiting_) {
            visitingErased_ = target;
            return;
        }
        index_.erase(found);
        Record doomed = std::move(*position);
        order_.erase(position);
    }

    /// Calls visit(record) on every record in order, those added meanwhile included. A visited record
    /// erased during its visit goes once the visit is over, unless `idle(record)` is false by then
    /// (the visit gave it new work).
    template <class Visit, class Idle>
    void walk(Visit visit, Idle idle) {
        for (iterator it = order_.begin(); it != order_.end();) {
            Record& record = *it;
            visiting_ = &record;
            visitingErased_ = nullptr;
            visit(record);
            ++it;
            visiting_ = nullptr;
            if (visitingErased_ && idle(record)) erase(visitingErased_);
        }
    }

private:
    std::list<Record> order_;
    std::unordered_map<const platform::Object*, iterator> index_;
    Record* visiting_ = nullptr;
    const platform::Object* visitingErased_ = nullptr;
};

}  // namespace nimbrel2d
