#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "libs/nimbrel2d/Support/Prefetch.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

/// Per-target records of the scheduler and the action manager: found by the target's identity (the
/// whole pointer) in constant time and walked in the order in which the targets were first added.
/// Records lie side by side and never move while a walk runs, so a walk may hold one across calls
/// that add or erase other records; a target added again after its record was erased goes to the end
/// of the order. Erasing the record that walk() is visiting waits until its visit is over; a record
/// erased during a walk keeps what it holds until the outermost walk is over.
template <class Record>
class TargetTable {
public:
    /// The record of the target, or nullptr.
    Record* find(const platform::Object* target) {
        auto found = index_.find(target);
        return found == index_.end() ? nullptr : &slots_[found->second].record;
    }

    /// Appends a record for a target that has none.
    Record& add(const platform::Object* target, Record record) {
        index_.emplace(target, slots_.size());
        slots_.push_back(Slot{target, std::move(record)});
        return slots_.back().record;
    }

    /// Removes the target's record (see the class comment for when what it holds goes).
    void erase(const platform::Object* target) {
        auto found = index_.find(target);
        if (found == index_.end()) return;
        Slot& slot = slots_[found->second];
        if (&slot.record == visiting_) {
            visitingErased_ = target;
            return;
        }
        index_.erase(found);
        slot.target = nullptr;
        ++erased_;
        if (walkDepth_ > 0) return;
        // Destroyed once the table is consistent: its releases may use the table again.
        Record doomed = std::move(slot.record);
        // Compacting now and then keeps erasing one target after another linear overall.
        if (erased_ * 2 > slots_.size()) compact();
    }

    /// The targets in walk order, for callers that erase as they go.
    std::vector<const platform::Object*> targets() const {
        std::vector<const platform::Object*> out;
        out.reserve(index_.size());
        for (const Slot& slot : slots_)
            if (slot.target) out.push_back(slot.target);
        return out;
    }

    /// Calls visit(record) on every record in order, those added meanwhile included. A visited record
    /// erased during its visit goes once the visit is over, unless `idle(record)` is false by then
    /// (the visit gave it new work). Before each visit, `ahead(record)` gets the record a few places
    /// further on, to start loading what its visit will read: with more records than the caches
    /// hold, a visit would otherwise wait on memory at every pointer it follows.
    template <class Visit, class Idle, class Ahead>
    void walk(Visit visit, Idle idle, Ahead ahead) {
        const WalkScope scope(*this);
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (i + kPrefetchAhead < slots_.size()) {
                const Slot& later = slots_[i + kPrefetchAhead];
                if (later.target) ahead(static_cast<const Record&>(later.record));
            }
            Slot& slot = slots_[i];
            if (!slot.target) continue;
            Record* const outerVisit = std::exchange(visiting_, &slot.record);
            const platform::Object* const outerErased = std::exchange(visitingErased_, nullptr);
            visit(slot.record);
            const platform::Object* const erasedNow = std::exchange(visitingErased_, outerErased);
            visiting_ = outerVisit;
            if (erasedNow && idle(slot.record)) erase(erasedNow);
        }
    }

private:
    struct Slot {
        const platform::Object* target;  // nullptr once erased
        Record record;
    };

    struct WalkScope {
        explicit WalkScope(TargetTable& table) : table(table) { ++table.walkDepth_; }
        ~WalkScope() {
            if (--table.walkDepth_ == 0 && table.erased_ > 0) table.compact();
        }
        TargetTable& table;
    };

    // Drops the erased slots. What they still hold is released after the table is consistent again.
    void compact() {
        std::vector<Record> doomed;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].target) {
                doomed.push_back(std::move(slots_[i].record));
                continue;
            }
            if (i != kept) slots_[kept] = std::move(slots_[i]);
            index_[slots_[kept].target] = kept;
            ++kept;
        }
        slots_.erase(slots_.begin() + std::ptrdiff_t(kept), slots_.end());
        erased_ = 0;
    }

    std::deque<Slot> slots_;
    std::unordered_map<const platform::Object*, std::size_t> index_;
    std::size_t erased_ = 0;
    int walkDepth_ = 0;
    Record* visiting_ = nullptr;
    const platform::Object* visitingErased_ = nullptr;
};

}  // namespace nimbrel2d
