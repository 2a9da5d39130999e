/*
 * Each start joins the previous write's thread before spawning the next, so writes never overlap
 * and finish in the order started.
 */
#include "Quillet/core/queues/CCBackgroundWriter.h"

#include "platform/foundation/AutoreleasePool.h"

namespace quillet {

CCBackgroundWriter::~CCBackgroundWriter() { wait(); }

void CCBackgroundWriter::start(std::function<void()> write) {
    wait();
    thread_ = std::thread([write = std::move(write)] {
        platform::AutoreleasePool pool;
        write();
    });
}

void CCBackgroundWriter::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace quillet
