/*
 * Runs a fake GeoClue 2 location service for tests. A dbus-daemon of the test binary's own is
 * spawned once and exported as the system bus, and a Service joins it over GDBus on a dedicated
 * thread with its own main context. Every bus callback runs on that thread, and so does each
 * deliver(), because it is posted there, so the connection, registrations and position state need
 * no lock. Only the counters and values the test reads back are guarded by Service::mutex. A
 * client goes through GetClient and Start, then receives LocationUpdated signals that each name a
 * fresh Location object.
 */
#include "tests/support/FakeGeoClueService.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "tests/support/TempFolder.h"

// posix_spawnp takes the environment to pass on to the daemon.
extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kGeoClueName = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocationInterface = "org.freedesktop.GeoClue2.Location";

/// The service's three interfaces, as far as clients of the simple client library use them.
constexpr const char* kGeoClueInterfaces = R"xml(<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <property name="InUse" type="b" access="read"/>
    <property name="AvailableAccuracyLevel" type="u" access="read"/>
    <method name="GetClient"><arg name="client" type="o" direction="out"/></method>
    <method name="CreateClient"><arg name="client" type="o" direction="out"/></method>
    <method name="DeleteClient"><arg name="client" type="o" direction="in"/></method>
    <method name="AddAgent"><arg name="id" type="s" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <property name="Location" type="o" access="read"/>
    <property name="DistanceThreshold" type="u" access="readwrite"/>
    <property name="TimeThreshold" type="u" access="readwrite"/>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
    <property name="Active" type="b" access="read"/>
    <method name="Start"/>
    <method name="Stop"/>
    <signal name="LocationUpdated"><arg name="old" type="o"/><arg name="new" type="o"/></signal>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
    <property name="Altitude" type="d" access="read"/>
    <property name="Speed" type="d" access="read"/>
    <property name="Heading" type="d" access="read"/>
    <property name="Description" type="s" access="read"/>
    <property name="Timestamp" type="(tt)" access="read"/>
  </interface>
</node>)xml";

/// A location object whose latitude is a text, as a broken service could send it.
constexpr const char* kTextLatitudeInterface = R"xml(<node>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="s" access="read"/>
    <property name="Longitude" type="d" access="read"/>
    <property name="Accuracy" type="d" access="read"/>
  </interface>
</node>)xml";

/// The dbus-daemon of the binary, ended when the binary exits.
class BusDaemon {
public:
    // Writes a session-type bus configuration that listens on a socket in its own temporary
    // folder, uses EXTERNAL authentication and allows every owner, sender and receiver, so the
    // fake can take the GeoClue name without any system policy file.
    BusDaemon() {
        const std::string config = (folder_.path() / "bus.conf").string();
        std::ofstream(config)
            << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)"
            << folder_.path().string() << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";
        // The daemon writes its address to the pipe's write end, whose number it gets through
        // --print-address; pipe() leaves both ends inheritable, so the spawned process still holds
        // that descriptor.
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return;
        const std::string printAddress = "--print-address=" + std::to_string(pipeEnds[1]);
        const std::string configFile = "--config-file=" + config;
        char* arguments[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configFile.c_str()),
                             const_cast<char*>("--nofork"), const_cast<char*>(printAddress.c_str()), nullptr};
        // Its notes (such as not being allowed to raise its file limit) are not the test's.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool spawned = posix_spawnp(&pid_, "dbus-daemon", &quiet, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        // The parent drops its own write end before reading, so if the daemon exits without
        // printing, read() sees end of file instead of blocking forever.
        close(pipeEnds[1]);
        if (spawned) {
            // The address is the first line the daemon prints; the newline itself is not kept.
            char byte;
            while (read(pipeEnds[0], &byte, 1) == 1 && byte != '\n') address_ += byte;
        } else {
            // A failed spawn leaves pid_ at zero, so the destructor neither signals nor waits.
            pid_ = 0;
        }
        close(pipeEnds[0]);
        // Set only when an address arrived; from then on, anything in this process that connects
        // to the system bus reaches this daemon.
        if (!address_.empty()) setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~BusDaemon() {
        // SIGTERM followed by waitpid, so the daemon is reaped and not left running after the
        // binary exits.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;

    const std::string& address() const { return address_; }

private:
    TempFolder folder_;
    pid_t pid_ = 0;
    std::string address_;
};

}  // namespace

const std::string& PrivateSystemBus::address() {
    // A function-local static, so the daemon starts on the first call, once for the whole binary,
    // and its destructor ends it at program exit.
    static BusDaemon daemon;
    // Checked on every call, so each test that needs the bus fails when no address was printed.
    EXPECT_FALSE(daemon.address().empty()) << "dbus-daemon did not start";
    return daemon.address();
}

// Everything the bus thread owns lives in Service; FakeGeoClueService only posts work to it and
// reads the guarded fields.
struct FakeGeoClueService::Service {
    // A reading as delivered; when malformed is set, it changes how announce() and propertyValue()
    // expose the reading.
    struct Position {
        double latitude, longitude, accuracy;
        std::optional<Malformed> malformed;
    };

    explicit Service(Behaviour behaviour) : behaviour(behaviour) {
        const std::string address = PrivateSystemBus::address();
        std::promise<void> ready;
        // The thread makes the context its default before connecting, so GDBus dispatches this
        // connection's calls and signals here and not on the global context.
        thread = std::thread([this, address, &ready] {
            g_main_context_push_thread_default(context);
            GError* error = nullptr;
            connection = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
            if (connection) {
                interfaces = g_dbus_node_info_new_for_xml(kGeoClueInterfaces, nullptr);
                textLatitudeInterfaces = g_dbus_node_info_new_for_xml(kTextLatitudeInterface, nullptr);
                // The manager is registered before the name is requested, so a client that sees
                // the name appear can call it at once.
                registerObject(kManagerPath, kManagerInterface);
                GVariant* owned = g_dbus_connection_call_sync(
                    connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "RequestName", g_variant_new("(su)", kGeoClueName, 4u /* do not queue */), nullptr,
                    G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
                // The reply is needed only to surface an error, so its value is dropped.
                if (owned) g_variant_unref(owned);
            }
            // A failure to connect or to take the name is reported to the running test, but the
            // thread still signals ready and runs its loop, so the destructor can stop it.
            if (error) {
                ADD_FAILURE() << "the fake location service cannot go on the bus: " << error->message;
                g_error_free(error);
            }
            // The constructor blocks on this promise, so it returns only after the connection and
            // name request were tried, and the captured reference to ready stays valid until then.
            ready.set_value();
            g_main_loop_run(loop);
            // Teardown runs here after the loop quits, because the connection and the pending
            // invocations belong to this thread.
            leaveTheBus();
            g_main_context_pop_thread_default(context);
        });
        ready.get_future().wait();
    }

    ~Service() {
        // The quit is posted rather than called, so it takes effect on the service thread between
        // dispatches; loop and context are unreffed only after the join.
        post([this] { g_main_loop_quit(loop); });
        thread.join();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    void leaveTheBus() {
        // Calls held back by a Silent service get a NoReply error here, so their callers stop
        // waiting.
        for (GDBusMethodInvocation* call : unanswered)
            g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.NoReply", "gone");
        unanswered.clear();
        if (!connection) return;
        for (unsigned registration : registrations)
            g_dbus_connection_unregister_object(connection, registration);
        // Flushing before closing sends out replies and signals that are still queued.
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        if (interfaces) g_dbus_node_info_unref(interfaces);
        if (textLatitudeInterfaces) g_dbus_node_info_unref(textLatitudeInterfaces);
    }

    void post(std::function<void()> task) {
        // An idle source on the service's context runs the task once on the service thread; the
        // destroy notifier deletes the heap copy of the task when the source is dropped.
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

    void registerObject(const std::string& path, const char* interface, GDBusNodeInfo* described = nullptr) {
        // One static vtable serves every object; the Service pointer passed as user data routes
        // each call back to this instance, and the set handler accepts every write.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar* path, const gchar* interface, const gchar* method,
               GVariant*, GDBusMethodInvocation* call,
               gpointer data) { static_cast<Service*>(data)->methodCalled(interface, method, path, call); },
            [](GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* property,
               GError**, gpointer data) -> GVariant* {
                return static_cast<Service*>(data)->propertyValue(property, path);
            },
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
               GVariant* value, GError**, gpointer data) -> gboolean {
                static_cast<Service*>(data)->propertySet(property, value);
                return TRUE;
            },
            {}};
        // Interface descriptions come from the full node info unless another is passed, as for a
        // location whose latitude is typed as text.
        GDBusInterfaceInfo* info =
            g_dbus_node_info_lookup_interface(described ? described : interfaces, interface);
        // Registration ids are kept so leaveTheBus() can unregister each object.
        registrations.push_back(g_dbus_connection_register_object(connection, path.c_str(), info, &vtable,
                                                                  this, nullptr, nullptr));
    }

    void methodCalled(const std::string& interface, const std::string& method, const std::string&,
                      GDBusMethodInvocation* call) {
        // GetClient and CreateClient both make a new client object; the last one made is the one
        // that location signals are sent to.
        if (interface == kManagerInterface && (method == "GetClient" || method == "CreateClient")) {
            // A Silent service keeps the invocation unanswered until it leaves the bus.
            if (behaviour == Behaviour::Silent) {
                unanswered.push_back(call);
                return;
            }
            // Client paths count up from 1: the first client is .../Client/1, the next
            // .../Client/2.
            const std::string path = "/org/freedesktop/GeoClue2/Client/" + std::to_string(++clients);
            registerObject(path, kClientInterface);
            clientPath = path;
            currentLocation = "/";  // a new client has no position yet
            g_dbus_method_invocation_return_value(call, g_variant_new("(o)", path.c_str()));
        } else if (interface == kManagerInterface && (method == "DeleteClient" || method == "AddAgent")) {
            g_dbus_method_invocation_return_value(call, nullptr);
        } else if (interface == kClientInterface && method == "Start") {
            {
                const std::lock_guard lock(mutex);
                // Counted before the Refusing check, so refused starts still show in starts().
                ++starts;
            }
            if (behaviour == Behaviour::Refusing) {
                g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.AccessDenied",
                                                           "the agent did not allow the location to be used");
                return;
            }
            // The reply goes out before any LocationUpdated, and a position delivered before the
            // start is announced now.
            g_dbus_method_invocation_return_value(call, nullptr);
            started = true;
            if (known) announce(*known);
        } else if (interface == kClientInterface && method == "Stop") {
            {
                const std::lock_guard lock(mutex);
                ++stops;
            }
            // Stopping only clears the flag; later deliveries are stored in known but not
            // announced.
            started = false;
            g_dbus_method_invocation_return_value(call, nullptr);
        } else {
            {
                const std::lock_guard lock(mutex);
                unknownCalls.push_back(interface + "." + method);
            }
            g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.UnknownMethod",
                                                       "not known to the fake");
        }
    }

    // Only DesktopId and RequestedAccuracyLevel are stored; writes to the threshold properties are
    // accepted and dropped.
    void propertySet(const std::string& property, GVariant* value) {
        const std::lock_guard lock(mutex);
        if (property == "DesktopId") desktopId = g_variant_get_string(value, nullptr);
        if (property == "RequestedAccuracyLevel") accuracyLevel = g_variant_get_uint32(value);
    }

    // Properties not tied to a position are answered first: InUse and Active both follow started,
    // and both thresholds always read 0.
    GVariant* propertyValue(const std::string& property, const std::string& path) {
        if (property == "InUse" || property == "Active") return g_variant_new_boolean(started);
        if (property == "AvailableAccuracyLevel") return g_variant_new_uint32(8);
        if (property == "Location") return g_variant_new_object_path(currentLocation.c_str());
        if (property == "DistanceThreshold" || property == "TimeThreshold") return g_variant_new_uint32(0);
        if (property == "DesktopId") {
            const std::lock_guard lock(mutex);
            return g_variant_new_string(desktopId.c_str());
        }
        if (property == "RequestedAccuracyLevel") {
            const std::lock_guard lock(mutex);
            return g_variant_new_uint32(accuracyLevel);
        }
        // Location properties are looked up by the object path asked about; a path with no
        // recorded position reads as all zeros.
        const auto found = locations.find(path);
        const Position position = found == locations.end() ? Position{0, 0, 0, {}} : found->second;
        // For LatitudeAsText the latitude is sent as std::to_string of the number, matching the
        // string type in the alternate description.
        if (property == "Latitude" && position.malformed == Malformed::LatitudeAsText)
            return g_variant_new_string(std::to_string(position.latitude).c_str());
        if (property == "Latitude") return g_variant_new_double(position.latitude);
        if (property == "Longitude") return g_variant_new_double(position.longitude);
        if (property == "Accuracy") return g_variant_new_double(position.accuracy);
        // Altitude is the lowest finite double, speed and heading are -1, and any property not
        // handled yields nullptr.
        if (property == "Altitude") return g_variant_new_double(-1.7976931348623157e308);
        if (property == "Speed" || property == "Heading") return g_variant_new_double(-1);
        if (property == "Description") return g_variant_new_string("fake");
        if (property == "Timestamp") return g_variant_new("(tt)", guint64(1800000000), guint64(0));
        return nullptr;
    }

    void deliver(const Position& position) {
        // Stored even while stopped, so the next Start announces it.
        known = position;
        if (started) announce(position);
    }

    void announce(const Position& position) {
        // Each announcement gets a new path numbered after the entries so far, first
        // .../Location/1 and then .../Location/2; entries are never removed, so no path is reused.
        const std::string path = "/org/freedesktop/GeoClue2/Location/" + std::to_string(locations.size() + 1);
        locations[path] = position;
        // A NoLocationObject reading is recorded but not registered, so the signal names a path
        // with no object behind it.
        if (position.malformed != Malformed::NoLocationObject)
            registerObject(
                path, kLocationInterface,
                position.malformed == Malformed::LatitudeAsText ? textLatitudeInterfaces : nullptr);
        // The signal carries the previous path ("/" for a new client) and the new one, and is
        // emitted on the current client's path with no destination.
        const std::string old = std::exchange(currentLocation, path);
        g_dbus_connection_emit_signal(connection, nullptr, clientPath.c_str(), kClientInterface,
                                      "LocationUpdated", g_variant_new("(oo)", old.c_str(), path.c_str()),
                                      nullptr);
    }

    const Behaviour behaviour;
    // Created with the Service and unreffed in its destructor only after the thread has joined.
    GMainContext* const context = g_main_context_new();
    GMainLoop* const loop = g_main_loop_new(context, FALSE);
    std::thread thread;

    std::mutex mutex;  // guards what the test's thread reads
    int starts = 0;
    int stops = 0;
    std::string desktopId;
    unsigned accuracyLevel = 0;
    std::vector<std::string> unknownCalls;

    // The service's thread only.
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* interfaces = nullptr;
    GDBusNodeInfo* textLatitudeInterfaces = nullptr;
    std::vector<unsigned> registrations;
    // Invocations a Silent service holds back; leaveTheBus() answers them with an error.
    std::vector<GDBusMethodInvocation*> unanswered;
    int clients = 0;
    std::string clientPath;
    bool started = false;
    std::optional<Position> known;
    // "/" stands for no position; Location reads it until the first announcement.
    std::string currentLocation = "/";
    // Every announced position, keyed by its object path, read whenever a location property is
    // asked for.
    std::map<std::string, Position> locations;
};

FakeGeoClueService::FakeGeoClueService(Behaviour behaviour)
    : service_(std::make_unique<Service>(behaviour)) {}

FakeGeoClueService::~FakeGeoClueService() = default;

void FakeGeoClueService::deliver(double latitude, double longitude, double accuracy) {
    Service* service = service_.get();
    // Posted so that the delivery touches service state only on the service thread; ~Service joins
    // that thread before the Service goes away.
    service->post([service, latitude, longitude, accuracy] {
        service->deliver({latitude, longitude, accuracy, {}});
    });
}

void FakeGeoClueService::deliverMalformed(Malformed malformed) {
    Service* service = service_.get();
    // A malformed reading uses a fixed position: 41.9, 12.5, accuracy 1000.
    service->post([service, malformed] { service->deliver({41.9, 12.5, 1000, malformed}); });
}

int FakeGeoClueService::starts() const {
    // Read under the mutex, because the service thread updates these counters.
    const std::lock_guard lock(service_->mutex);
    return service_->starts;
}

int FakeGeoClueService::stops() const {
    const std::lock_guard lock(service_->mutex);
    return service_->stops;
}

std::string FakeGeoClueService::desktopId() const {
    const std::lock_guard lock(service_->mutex);
    return service_->desktopId;
}

unsigned FakeGeoClueService::requestedAccuracyLevel() const {
    const std::lock_guard lock(service_->mutex);
    return service_->accuracyLevel;
}

std::vector<std::string> FakeGeoClueService::unknownCalls() const {
    const std::lock_guard lock(service_->mutex);
    return service_->unknownCalls;
}

}  // namespace testsupport
