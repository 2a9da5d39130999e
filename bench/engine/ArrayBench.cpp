// Indexing an object array beside indexing a vector of the same pointers (each read summed, so the
// loop cannot be dropped and nothing else is forced into it).
#include <cstdint>
#include <vector>

#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/Support/CCArray.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d::bench {
namespace {

using platform::Object;
using platform::Ref;

class Item : public Object {};

Ref<CCArray> makeArray(long count) {
    auto array = Ref<CCArray>::adopt(new CCArray);
    array->initWithCapacity(unsigned(count));
    for (long i = 0; i < count; ++i) {
        auto item = Ref<Item>::adopt(new Item);
        array->addObject(item);
    }
    return array;
}

void arrayIndexing(benchmark::State& state) {
    const Ref<CCArray> array = makeArray(state.range(0));
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        const unsigned count = array->count();
        for (unsigned i = 0; i < count; ++i) sum += reinterpret_cast<std::uintptr_t>(array->objectAtIndex(i));
        benchmark::DoNotOptimize(sum);
    }
}

void vectorIndexing(benchmark::State& state) {
    const Ref<CCArray> array = makeArray(state.range(0));
    const std::vector<Object*> objects(array->begin(), array->end());
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        const std::size_t count = objects.size();
        for (std::size_t i = 0; i < count; ++i) sum += reinterpret_cast<std::uintptr_t>(objects[i]);
        benchmark::DoNotOptimize(sum);
    }
}

const bool registered = [] {
    benchsupport::registerPair("CCArray.objectAtIndex", arrayIndexing, vectorIndexing);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
