#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include <utility>
#include <vector>

namespace platform::ui {

namespace {
struct Entry {
    GraphicsContext* context;
    std::function<GraphicsContext*()> open;
};
// Drawing happens on the main thread; each thread still keeps its own stack.
thread_local std::vector<Entry> contexts;
}  // namespace

GraphicsContext::GraphicsContext(cairo_t* cairo) : cairo_(cairo_reference(cairo)) {}

GraphicsContext::~GraphicsContext() { cairo_destroy(cairo_); }

void GraphicsContext::saveGState() { cairo_save(cairo_); }
void GraphicsContext::restoreGState() { cairo_restore(cairo_); }
void GraphicsContext::translateCTM(float dx, float dy) { cairo_translate(cairo_, dx, dy); }
void GraphicsContext::scaleCTM(float sx, float sy) { cairo_scale(cairo_, sx, sy); }

void GraphicsContext::concatCTM(const CGAffineTransform& t) {
    const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cairo_, &matrix);
}

void GraphicsContext::clipToRect(CGRect rect) {
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo_);
}

void GraphicsContext::setFillColor(Color color) {
    cairo_set_source_rgba(cairo_, color.red, color.green, color.blue, color.alpha);
}

void GraphicsContext::fillRect(CGRect rect) {
    cairo_rectangle(cairo_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cairo_);
}

GraphicsContext* GraphicsContext::current() {
    if (contexts.empty()) return nullptr;
    Entry& top = contexts.back();
    if (!top.context && top.open) top.context = std::exchange(top.open, nullptr)();
    return top.context;
}

GraphicsContext::Scope::Scope(GraphicsContext* context) { contexts.push_back({context, nullptr}); }

GraphicsContext::Scope::Scope(std::function<GraphicsContext*()> open) {
    contexts.push_back({nullptr, std::move(open)});
}

GraphicsContext::Scope::~Scope() { contexts.pop_back(); }

}  // namespace platform::ui
