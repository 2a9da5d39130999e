// World transforms of every node after the root moved, beside a top-down affine product over the
// same tree written plainly. Flat: every node a child of the root; deep: chains ten nodes deep.
#include <cmath>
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

    EngineTree(long count, long chain) : root(Ref<CCNode>::adopt(new CCNode)) {
        root->init();
        const Shape shape = makeShape(count, chain);
        for (long i = 0; i < count; ++i) {
            auto node = Ref<CCNode>::adopt(new CCNode);
            node->init();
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

// The plain side: each node's local transform kept, the root's rebuilt, and the world transforms
// multiplied out top-down.
CGAffineTransform plainLocal(CGPoint position, float degrees, float scale) {
    const float radians = -degrees * float(M_PI) / 180;
    const float c = std::cos(radians), s = std::sin(radians);
    return CGAffineTransform{c * scale, s * scale, -s * scale, c * scale, position.x, position.y};
}

CGAffineTransform plainProduct(const CGAffineTransform& t, const CGAffineTransform& p) {
    return CGAffineTransform{t.a * p.a + t.b * p.c,          t.a * p.b + t.b * p.d,
                             t.c * p.a + t.d * p.c,          t.c * p.b + t.d * p.d,
                             t.tx * p.a + t.ty * p.c + p.tx, t.tx * p.b + t.ty * p.d + p.ty};
}

template <long Chain>
void plainWorld(benchmark::State& state) {
    const long count = state.range(0);
    const Shape shape = makeShape(count, Chain);
    std::vector<CGAffineTransform> local(count), world(count);
    for (long i = 0; i < count; ++i) local[i] = plainLocal(positionOf(i), rotationOf(i), scaleOf(i));
    float x = 0;
    for (auto _ : state) {
        const CGAffineTransform root = plainLocal(CGPointMake(x += 1, 0), 0, 1);
        for (long i = 0; i < count; ++i) {
            const long parent = shape.parents[i];
            world[i] = plainProduct(local[i], parent < 0 ? root : world[parent]);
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
