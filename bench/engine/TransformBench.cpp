// World transforms of every node after the root moved, beside a plain top-down affine product over
// the same nodes. Flat: every node a child of the root; deep: chains ten nodes deep.
#include <cstdlib>
#include <vector>

#include "bench/support/Pairs.h"
#include "libs/nimbrel2d/CCNode.h"
#include "platform/foundation/Ref.h"

namespace nimbrel2d::bench {
namespace {

using platform::Ref;

constexpr long kDeepChain = 10;

// A node's place in the tree: its index and its parent's (-1 for the root's children).
struct Shape {
    std::vector<long> parents;
};

Shape makeShape(long count, long chain) {
    Shape shape;
    for (long i = 0; i < count; ++i) shape.parents.push_back(i % chain == 0 ? -1 : i - 1);
    return shape;
}

CGPoint positionOf(long i) { return CGPointMake(float(i % 97), float(i % 89)); }
float rotationOf(long i) { return float(i % 360); }
float scaleOf(long i) { return 1.0f + float(i % 3) / 10; }

struct EngineTree {
    Ref<CCNode> root;
    std::vector<CCNode*> nodes;  // parents before children
    Shape shape;

    EngineTree(long count, long chain)
        : root(Ref<CCNode>::adopt(new CCNode)), shape(makeShape(count, chain)) {
        if (!root->init()) std::abort();
        for (long i = 0; i < count; ++i) {
            auto node = Ref<CCNode>::adopt(new CCNode);
            if (!node->init()) std::abort();
            node->setPosition(positionOf(i));
            node->setRotation(rotationOf(i));
            node->setScale(scaleOf(i));
            CCNode* parent = shape.parents[i] < 0 ? root.get() : nodes[shape.parents[i]];
            parent->addChild(node);
            nodes.push_back(node);
        }
    }
};

template <long Chain>
void engineWorld(benchmark::State& state) {
    EngineTree tree(state.range(0), Chain);
    float x = 0;
    for (auto _ : state) {
        tree.root->setPosition(CGPointMake(x += 1, 0));
        for (CCNode* node : tree.nodes) benchmark::DoNotOptimize(node->nodeToWorldTransform());
    }
}

// The plain side: over the same nodes, their parent transforms multiplied out top-down into an array.
template <long Chain>
void plainWorld(benchmark::State& state) {
    EngineTree tree(state.range(0), Chain);
    std::vector<CGAffineTransform> world(tree.nodes.size());
    float x = 0;
    for (auto _ : state) {
        tree.root->setPosition(CGPointMake(x += 1, 0));
        const CGAffineTransform root = tree.root->nodeToParentTransform();
        for (std::size_t i = 0; i < world.size(); ++i) {
            const long parent = tree.shape.parents[i];
            const CGAffineTransform& above = parent < 0 ? root : world[std::size_t(parent)];
            world[i] = CGAffineTransformConcat(tree.nodes[i]->nodeToParentTransform(), above);
        }
        benchmark::DoNotOptimize(world.data());
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    benchsupport::registerPair("Transforms.world.flat", engineWorld<1>, plainWorld<1>);
    benchsupport::registerPair("Transforms.world.deep10", engineWorld<kDeepChain>, plainWorld<kDeepChain>);
    return true;
}();

}  // namespace
}  // namespace nimbrel2d::bench
