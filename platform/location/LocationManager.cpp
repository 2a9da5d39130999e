#include "platform/location/LocationManager.h"

#include <geoclue.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform::location {

namespace {

/// The service's accuracy level nearest to an accuracy in metres.
GClueAccuracyLevel accuracyLevelFor(double metres) {
    if (metres < 100) return GCLUE_ACCURACY_LEVEL_EXACT;
    if (metres < 1000) return GCLUE_ACCURACY_LEVEL_STREET;
    if (metres <= 100000) return GCLUE_ACCURACY_LEVEL_CITY;
    return GCLUE_ACCURACY_LEVEL_COUNTRY;
}

/// How long stopping waits for the service to acknowledge, on the manager's thread.
constexpr int kStopAnswerMilliseconds = 1000;
/// How long the manager's thread, at its end, lets cancelled requests finish.
constexpr auto kCancelledRequestsDrain = std::chrono::seconds(1);

std::string messageOf(GError* error) {
    std::string message = error ? error->message : "unknown failure";
    if (error) g_error_free(error);
    return message;
}

}  // namespace

/// The thread that talks to the service, with a GLib main loop of its own; everything below but
/// the constructor, post() and the destructor runs on it.
struct LocationManager::Worker {
    Worker(std::shared_ptr<RunLoop::Reference> starter, std::shared_ptr<LocationManager*> owner)
        : starter(std::move(starter)), owner(std::move(owner)) {
        thread = std::thread([this] { run(); });
    }
    ~Worker() {
        post([this] {
            stopService();
            g_main_loop_quit(loop);
        });
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    /// Runs `task` on the worker's thread, in order with earlier ones.
    void post(std::function<void()> task) {
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context);
        g_source_unref(source);
    }

    void run() {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        const auto deadline = std::chrono::steady_clock::now() + kCancelledRequestsDrain;
        while (startsInFlight > 0 && std::chrono::steady_clock::now() < deadline) {
            if (!g_main_context_iteration(context, FALSE))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (bus) g_object_unref(bus);
        g_main_context_pop_thread_default(context);
    }

    void start(unsigned startGeneration, GClueAccuracyLevel level, double answerSeconds) {
        stopService();
        GError* error = nullptr;
        GDBusConnection* systemBus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
        if (!systemBus) {
            report(startGeneration, "no system message bus: " + messageOf(error));
            return;
        }
        // The program goes on without the bus when it goes away.
        g_dbus_connection_set_exit_on_close(systemBus, FALSE);
        if (bus) g_object_unref(bus);
        bus = systemBus;

        generation = startGeneration;
        cancellable = g_cancellable_new();
        timeout = g_timeout_source_new(guint(answerSeconds * 1000));
        g_source_set_callback(
            timeout,
            [](gpointer data) -> gboolean {
                auto* worker = static_cast<Worker*>(data);
                const unsigned silent = worker->generation;
                worker->stopService();
                worker->report(silent, "the location service did not answer");
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(timeout, context);
        ++startsInFlight;
        gclue_simple_new(kDesktopId, level, cancellable, &Worker::simpleReady,
                         new Pending{this, startGeneration});
    }

    /// Which start a client being made belongs to.
    struct Pending {
        Worker* worker;
        unsigned generation;
    };

    static void simpleReady(GObject*, GAsyncResult* result, gpointer data) {
        const Pending pending = *static_cast<Pending*>(data);
        delete static_cast<Pending*>(data);
        Worker& worker = *pending.worker;
        --worker.startsInFlight;
        GError* error = nullptr;
        GClueSimple* simple = gclue_simple_new_finish(result, &error);
        if (pending.generation != worker.generation) {
            // Stopped, or given up on, meanwhile.
            if (simple) stopClient(simple);
            if (error) g_error_free(error);
            return;
        }
        if (!simple) {
            worker.stopService();
            worker.report(pending.generation, "the location service could not be used: " + messageOf(error));
            return;
        }
        worker.clearTimeout();
        worker.simple = simple;
        worker.notifyHandler =
            g_signal_connect(simple, "notify::location", G_CALLBACK(&Worker::locationChanged), &worker);
        worker.sendLocation();
    }

    static void locationChanged(GClueSimple*, GParamSpec*, gpointer data) {
        static_cast<Worker*>(data)->sendLocation();
    }

    void sendLocation() {
        GClueLocation* position = simple ? gclue_simple_get_location(simple) : nullptr;
        if (!position) return;
        const Location location{gclue_location_get_latitude(position), gclue_location_get_longitude(position),
                                gclue_location_get_accuracy(position)};
        starter->perform([owner = owner, startGeneration = generation, location] {
            if (*owner) (*owner)->took(startGeneration, location);
        });
    }

    void report(unsigned failedGeneration, std::string reason) {
        starter->perform([owner = owner, failedGeneration, reason = std::move(reason)] {
            if (*owner) (*owner)->failed(failedGeneration, reason);
        });
    }

    /// Tells the service we are done with its client, and lets the client go.
    static void stopClient(GClueSimple* simple) {
        if (GClueClient* client = gclue_simple_get_client(simple)) {
            g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(client), kStopAnswerMilliseconds);
            gclue_client_call_stop_sync(client, nullptr, nullptr);
        }
        g_object_unref(simple);
    }

    void clearTimeout() {
        if (!timeout) return;
        g_source_destroy(timeout);
        g_source_unref(timeout);
        timeout = nullptr;
    }

    /// Ends the start under way, if any: its news is dropped from now on.
    void stopService() {
        generation = 0;
        clearTimeout();
        if (cancellable) {
            g_cancellable_cancel(cancellable);
            g_object_unref(cancellable);
            cancellable = nullptr;
        }
        if (simple) {
            g_signal_handler_disconnect(simple, notifyHandler);
            stopClient(simple);
            simple = nullptr;
        }
    }

    const std::shared_ptr<RunLoop::Reference> starter;
    const std::shared_ptr<LocationManager*> owner;
    GMainContext* const context = g_main_context_new();
    GMainLoop* const loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    // The worker's thread only.
    GDBusConnection* bus = nullptr;
    unsigned generation = 0;  ///< the start being served; 0 for none
    int startsInFlight = 0;
    GCancellable* cancellable = nullptr;
    GSource* timeout = nullptr;
    GClueSimple* simple = nullptr;
    gulong notifyHandler = 0;
};

LocationManager::LocationManager() : self_(std::make_shared<LocationManager*>(this)) {}

LocationManager::~LocationManager() {
    *self_ = nullptr;
    worker_.reset();
}

void LocationManager::startUpdatingLocation() {
    if (updating_) return;
    updating_ = true;
    const unsigned startGeneration = ++generation_;
    if (!worker_) worker_ = std::make_unique<Worker>(RunLoop::current().reference(), self_);
    Worker* worker = worker_.get();
    const GClueAccuracyLevel level = accuracyLevelFor(desiredAccuracy_);
    const double seconds = answerSeconds_;
    worker->post(
        [worker, startGeneration, level, seconds] { worker->start(startGeneration, level, seconds); });
}

void LocationManager::stopUpdatingLocation() {
    if (!updating_) return;
    updating_ = false;
    ++generation_;
    Worker* worker = worker_.get();
    worker->post([worker] { worker->stopService(); });
}

void LocationManager::took(unsigned generation, const Location& location) {
    if (generation != generation_ || !updating_) return;
    enabled_ = true;
    const std::optional<Location> previous = std::exchange(location_, location);
    if (delegate_) delegate_->locationManagerDidUpdateToLocation(*this, location, previous);
}

void LocationManager::failed(unsigned generation, const std::string& reason) {
    if (generation != generation_ || !updating_) return;
    updating_ = false;
    enabled_ = false;
    if (delegate_) delegate_->locationManagerDidFailWithError(*this, reason);
}

}  // namespace platform::location
