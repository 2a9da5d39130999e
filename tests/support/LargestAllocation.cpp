/*
 * Counts heap requests through the sanitizer's malloc hook: while watching, each allocation adds
 * to the total and may raise the maximum. The counters are process-wide, so each constructor
 * resets them and each destructor stops watching.
 */
#include "tests/support/LargestAllocation.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define VANTORALS_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTORALS_HEAP_HOOKS 1
#endif
#endif

#ifdef VANTORALS_HEAP_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace testsupport {

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> total{0};

[[maybe_unused]] void onMalloc(const volatile void*, std::size_t size) {
    if (!watching.load(std::memory_order_relaxed)) return;
    total.fetch_add(size, std::memory_order_relaxed);
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // Retries until the stored maximum is at least size. A failed exchange reloads seen, so a
    // larger value stored by another thread ends the loop.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

[[maybe_unused]] void onFree(const volatile void*) {}

bool installHooks() {
#ifdef VANTORALS_HEAP_HOOKS
    // Installs once per process and treats a nonzero result as success. Without the sanitizer
    // nothing is hooked, and both counts stay 0.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
#else
    return false;
#endif
}

}  // namespace

LargestAllocation::LargestAllocation() {
    installHooks();
    largest = 0;
    total = 0;
    watching = true;
}

LargestAllocation::~LargestAllocation() { watching = false; }

bool LargestAllocation::available() { return installHooks(); }

std::size_t LargestAllocation::bytes() const { return largest.load(); }

std::size_t LargestAllocation::totalBytes() const { return total.load(); }

}  // namespace testsupport
