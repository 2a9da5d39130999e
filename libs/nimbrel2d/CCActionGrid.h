#pragma once

#include "libs/nimbrel2d/CCActionInstant.h"
#include "libs/nimbrel2d/CCActionInterval.h"
#include "libs/nimbrel2d/CCGrid.h"
#include "libs/nimbrel2d/CCNode.h"

namespace nimbrel2d {

/// An interval action of class T made with initWithSize(gridSize, duration, args...): the owned form
/// for copies, the autoreleased one for class factories.
template <class T, class... Args>
T* ownedWithSize(ccGridSize gridSize, ccTime duration, const Args&... args) {
    auto* action = new T;
    return platform::ownedIfInitialised(action, action->initWithSize(gridSize, duration, args...));
}

template <class T, class... Args>
T* autoreleasedWithSize(ccGridSize gridSize, ccTime duration, const Args&... args) {
    return platform::autoreleased(ownedWithSize<T>(gridSize, duration, args...));
}

/// The class factory of an effect made with one of its initialisers. Held while it initialises, so a
/// failed assertion leaks nothing.
template <class T, class Init, class... Args>
T* autoreleasedEffect(Init init, const Args&... args) {
    auto made = platform::makeRef<T>();
    if (!((*made).*init)(args...)) return nullptr;
    return platform::autoreleased(made.leak());
}

/// An effect that draws its node through a grid: starting, it gives the node a new grid of its kind
/// and size (or, when the node's grid has reuses left, continues on that one's mesh). When no grid can
/// be made the node has none and is drawn as it is; the effect then changes nothing.
class CCGridAction : public CCActionInterval {
public:
    [[nodiscard]] bool initWithSize(ccGridSize gridSize, ccTime duration);
    ccGridSize gridSize() const { return gridSize_; }

    /// Raises "GridBase" "Cannot reuse grid" when the node's grid has reuses left but is inactive,
    /// of another size or of another kind.
    void startWithTarget(CCNode* target) override;
    /// The effect played backwards in time.
    CCActionInterval* reverse() override;
    CCGridAction* copy() const override = 0;
    /// A new grid of this effect's kind and size, autoreleased; nullptr when it cannot be made.
    virtual CCGridBase* makeGrid() const = 0;

protected:
    /// Whether a grid is of this effect's kind (its class or a subclass of it).
    virtual bool isGridOfKind(CCGridBase* grid) const = 0;

    ccGridSize gridSize_;
};

/// The part of an effect that depends on its kind of grid: making one, knowing one, and reaching the
/// target's.
template <class Grid>
class CCGridActionOf : public CCGridAction {
public:
    CCGridBase* makeGrid() const override { return Grid::gridWithSize(gridSize_); }

protected:
    bool isGridOfKind(CCGridBase* grid) const override { return dynamic_cast<Grid*>(grid) != nullptr; }
    /// The target's grid, or nullptr when it could not be made.
    Grid* targetGrid() const { return target_ ? dynamic_cast<Grid*>(target_->grid()) : nullptr; }
    /// An element of the target's grid, or zero when it has none.
    template <class Element>
    Element fromGrid(Element (Grid::*read)(ccGridSize) const, ccGridSize position) const {
        Grid* grid = targetGrid();
        return grid ? (grid->*read)(position) : Element{};
    }
};

/// An effect that moves the shared vertices of a CCGrid3D.
class CCGrid3DAction : public CCGridActionOf<CCGrid3D> {
public:
    /// The target's vertex; zero when it has no grid.
    ccVertex3F vertex(ccGridSize position) const { return fromGrid(&CCGrid3D::vertex, position); }
    ccVertex3F originalVertex(ccGridSize position) const {
        return fromGrid(&CCGrid3D::originalVertex, position);
    }
    void setVertex(ccGridSize position, const ccVertex3F& vertex) {
        if (CCGrid3D* grid = targetGrid()) grid->setVertex(position, vertex);
    }

protected:
    /// Writes change(i, j, v) of every original vertex from `first` to `last` (both included).
    template <class Change>
    void changeVertices(ccGridSize first, ccGridSize last, Change change) {
        CCGrid3D* grid = targetGrid();
        if (!grid) return;
        for (int i = first.x; i <= last.x; ++i) {
            for (int j = first.y; j <= last.y; ++j) {
                ccVertex3F v = grid->originalVertex({i, j});
                change(i, j, v);
                grid->setVertex({i, j}, v);
            }
        }
    }
    template <class Change>
    void changeVertices(Change change) {
        changeVertices({0, 0}, gridSize_, change);
    }
};

/// An effect that moves the tiles of a CCTiledGrid3D.
class CCTiledGrid3DAction : public CCGridActionOf<CCTiledGrid3D> {
public:
    /// The target's tile; zero when it has no grid.
    ccQuad3 tile(ccGridSize position) const { return fromGrid(&CCTiledGrid3D::tile, position); }
    ccQuad3 originalTile(ccGridSize position) const {
        return fromGrid(&CCTiledGrid3D::originalTile, position);
    }
    void setTile(ccGridSize position, const ccQuad3& coords) {
        if (CCTiledGrid3D* grid = targetGrid()) grid->setTile(position, coords);
    }

protected:
    /// Writes change(i, j, tile) of every original tile.
    template <class Change>
    void changeTiles(Change change) {
        CCTiledGrid3D* grid = targetGrid();
        if (!grid) return;
        for (int i = 0; i < gridSize_.x; ++i) {
            for (int j = 0; j < gridSize_.y; ++j) {
                ccQuad3 tile = grid->originalTile({i, j});
                change(i, j, tile);
                grid->setTile({i, j}, tile);
            }
        }
    }
};

/// Lets the next effects on the node's active grid start from its mesh as it is, `times` of them.
class CCReuseGrid : public CCActionInstant {
public:
    PF_NO_FACTORY(CCReuseGrid, action);
    static CCReuseGrid* actionWithTimes(int times);
    [[nodiscard]] bool initWithTimes(int times);
    void startWithTarget(CCNode* target) override;
    CCReuseGrid* copy() const override;

private:
    int t_ = 0;
};

/// Switches the node's active grid off: the node is drawn as it is again.
class CCStopGrid : public CCActionInstant {
public:
    PF_FACTORY(CCStopGrid, action);
    void startWithTarget(CCNode* target) override;
    CCStopGrid* copy() const override;
};

/// Drives the amplitude of an effect over its time: it runs the effect on the same node and sets its
/// amplitude rate from the time before each update.
class CCAmplitudeAction : public CCActionInterval {
public:
    [[nodiscard]] bool initWithAction(CCActionInterval* action, ccTime duration);
    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(ccTime t) override;

protected:
    ~CCAmplitudeAction() override;
    /// The amplitude rate at time t.
    virtual float amplitudeAt(ccTime t) const = 0;

    platform::Ref<CCActionInterval> other_;
    float rate_ = 1;
};

/// The class factory, reverse and copy every amplitude wrapper has, each of its own class.
template <class Self>
class CCAmplitudeWrapper : public CCAmplitudeAction {
public:
    static Self* actionWithAction(CCActionInterval* action, ccTime duration) {
        return platform::autoreleased(owned(action, duration));
    }
    /// The same wrapper around the effect's reverse.
    CCActionInterval* reverse() override { return actionWithAction(other_->reverse(), duration_); }
    CCActionInterval* copy() const override {
        return owned(platform::autoreleased(other_->copy()), duration_);
    }

private:
    static Self* owned(CCActionInterval* action, ccTime duration) {
        auto* made = new Self;
        return platform::ownedIfInitialised(made, made->initWithAction(action, duration));
    }
};

/// The amplitude grows: rate t^rate.
class CCAccelAmplitude : public CCAmplitudeWrapper<CCAccelAmplitude> {
protected:
    float amplitudeAt(ccTime t) const override;
};

/// The amplitude fades: rate (1 − t)^rate.
class CCDeccelAmplitude : public CCAmplitudeWrapper<CCDeccelAmplitude> {
protected:
    float amplitudeAt(ccTime t) const override;
};

/// The amplitude grows to the middle of the time and fades after it.
class CCAccelDeccelAmplitude : public CCAmplitudeWrapper<CCAccelDeccelAmplitude> {
protected:
    float amplitudeAt(ccTime t) const override;
};

}  // namespace nimbrel2d
