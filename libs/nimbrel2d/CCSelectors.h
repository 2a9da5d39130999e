#pragma once

#include "libs/nimbrel2d/ccTypes.h"
#include "platform/foundation/Object.h"

namespace nimbrel2d {

class CCNode;

// Selectors are typed member-function pointers on the root object. A derived class's method is
// converted once, where it is registered, so a (target, selector) pair compares equal wherever it is
// stored and is called directly without a lookup.
using SEL_SCHEDULE = void (platform::Object::*)(ccTime);
using SEL_CallFunc = void (platform::Object::*)();
using SEL_CallFuncN = void (platform::Object::*)(CCNode*);
using SEL_CallFuncND = void (platform::Object::*)(CCNode*, void*);
using SEL_CallFuncO = void (platform::Object::*)(platform::Object*);
using SEL_MenuHandler = void (platform::Object::*)(platform::Object*);

}  // namespace nimbrel2d

// schedule_selector(MyNode::tick) and friends: the class's method as a selector of the right shape.
#define schedule_selector(method) static_cast<::nimbrel2d::SEL_SCHEDULE>(&method)
#define callfunc_selector(method) static_cast<::nimbrel2d::SEL_CallFunc>(&method)
#define callfuncN_selector(method) static_cast<::nimbrel2d::SEL_CallFuncN>(&method)
#define callfuncND_selector(method) static_cast<::nimbrel2d::SEL_CallFuncND>(&method)
#define callfuncO_selector(method) static_cast<::nimbrel2d::SEL_CallFuncO>(&method)
#define menu_selector(method) static_cast<::nimbrel2d::SEL_MenuHandler>(&method)
