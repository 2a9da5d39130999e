#pragma once

#include "Classes/Vantorals/SpecialLevels/ShuttlingPlatform.h"

class b2Body;

namespace vantorals {

/// A vertical platform shuttling between two heights.
class Inca8 : public OnePlatformLevel {
public:
    PF_FACTORY(Inca8, node);
    Inca8();
};

/// A log rolling to and fro.
class Inca9 : public OnePlatformLevel {
public:
    PF_FACTORY(Inca9, node);
    Inca9();
};

/// One platform shuttling between two edges.
class Inca12 : public OnePlatformLevel {
public:
    PF_FACTORY(Inca12, node);
    Inca12();
};

/// One platform, driven without gravity, shuttling between two edges.
class Inca18 : public OnePlatformLevel {
public:
    PF_FACTORY(Inca18, node);
    Inca18();
};

/// Two logs rolling side by side, each carrying an amphora that keeps to its log's pace.
class Inca7 : public BasicSpecialLevel {
public:
    PF_FACTORY(Inca7, node);
    void initLevel() override;
    void update() override;

private:
    /// Gives each amphora its log's velocity when they differ.
    void keepAmphorasOnPlatforms();

    ShuttlingPlatform platform1_, platform2_;
    b2Body* amphora1Body_ = nullptr;
    b2Body* amphora2Body_ = nullptr;
};

}  // namespace vantorals
