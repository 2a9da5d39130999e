#include "platform/location/LocationManager.h"

#include <geoclue.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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

/// A number of a location object as the service sent it: nullopt when it sent none, or something
/// else (the client library would read either as 0).
std::optional<double> locationNumber(GClueLocation* position, const char* name) {
    GVariant* value = g_dbus_proxy_get_cached_property(G_DBUS_PROXY(position), name);
    std::optional<double> number;
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) number = g_variant_get_double(value);
    if (value) g_variant_unref(value);
    return number;
}

/// The position a location object holds; nullopt when it holds none: no latitude or longitude that
/// is a number, or numbers that are no place on the earth.
std::optional<Location> locationOf(GClueLocation* position) {
    if (!G_IS_DBUS_PROXY(position)) return std::nullopt;
    const std::optional<double> latitude = locationNumber(position, "Latitude");
    const std::optional<double> longitude = locationNumber(position, "Longitude");
    if (!latitude || !longitude) return std::nullopt;
    const Location location{*latitude, *longitude, locationNumber(position, "Accuracy").value_or(-1)};
    if (!location.isOnTheEarth()) return std::nullopt;
    return location;
}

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

    /// Runs `task` on the worker's thread, in order with earlier ones, ahead of the service's news:
    /// a flood of positions never holds a stop back.
    void post(std::function<void()> task) {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_HIGH);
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
        // Their callbacks may still be on their way, but this context is never run again.
        for (GClueSimple* client : retired) g_object_unref(client);
        if (bus) g_object_unref(bus);
        g_main_context_pop_thread_default(context);
    }

    /// Connects to the bus and makes the service's client, all within the answer time: a bus that
    /// takes the connection and never answers is given up on like a silent service.
    void start(unsigned startGeneration, GClueAccuracyLevel level, double answerSeconds) {
        stopService();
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
        g_bus_get(G_BUS_TYPE_SYSTEM, cancellable, &Worker::busReady,
                  new Pending{this, startGeneration, level});
    }

    /// Which start a connection or a client being made belongs to.
    struct Pending {
        Worker* worker;
        unsigned generation;
        GClueAccuracyLevel level;
    };

    /// The start a connection or client that came belongs to, no longer in flight.
    static Pending arrived(gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        --pending->worker->startsInFlight;
        return *pending;
    }

    static void busReady(GObject*, GAsyncResult* result, gpointer data) {
        const Pending pending = arrived(data);
        Worker& worker = *pending.worker;
        GError* error = nullptr;
        GDBusConnection* systemBus = g_bus_get_finish(result, &error);
        if (pending.generation != worker.generation) {
            if (systemBus) g_object_unref(systemBus);
            if (error) g_error_free(error);
            return;
        }
        if (!systemBus) {
            worker.stopService();
            worker.report(pending.generation, "no system message bus: " + messageOf(error));
            return;
        }
        // The program goes on without the bus when it goes away.
        g_dbus_connection_set_exit_on_close(systemBus, FALSE);
        if (worker.bus) g_object_unref(worker.bus);
        worker.bus = systemBus;
        // Never cancelled: a client cancelled while it is being made is let go by the client
        // library under its own requests still on their way. One made for a start given up on is
        // stopped and kept as any other.
        ++worker.startsInFlight;
        gclue_simple_new(kDesktopId, pending.level, nullptr, &Worker::simpleReady, new Pending(pending));
    }

    static void simpleReady(GObject*, GAsyncResult* result, gpointer data) {
        const Pending pending = arrived(data);
        Worker& worker = *pending.worker;
        GError* error = nullptr;
        GClueSimple* simple = gclue_simple_new_finish(result, &error);
        if (pending.generation != worker.generation) {
            // Stopped, or given up on, meanwhile.
            if (simple) worker.retire(simple);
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
        const std::optional<Location> location = position ? locationOf(position) : std::nullopt;
        if (!location) return;
        starter->perform([owner = owner, startGeneration = generation, location = *location] {
            if (*owner) (*owner)->took(startGeneration, location);
        });
    }

    void report(unsigned failedGeneration, std::string reason) {
        starter->perform([owner = owner, failedGeneration, reason = std::move(reason)] {
            if (*owner) (*owner)->failed(failedGeneration, reason);
        });
    }

    /// Tells the service we are done with its client, and keeps the client till the thread ends:
    /// the client library's own requests and news may still be on their way to it, and they reach
    /// it on this thread's context, which runs no more once the client is let go.
    void retire(GClueSimple* simple) {
        if (GClueClient* client = gclue_simple_get_client(simple)) {
            g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(client), kStopAnswerMilliseconds);
            gclue_client_call_stop_sync(client, nullptr, nullptr);
        }
        retired.push_back(simple);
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
            retire(simple);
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
    /// Clients stopped, kept till the thread ends.
    std::vector<GClueSimple*> retired;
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
