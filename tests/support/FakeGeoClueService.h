#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A message bus of the test binary's own (dbus-daemon), started on first use and ended at exit,
/// and made the program's system bus: $DBUS_SYSTEM_BUS_ADDRESS names it from then on.
class PrivateSystemBus {
public:
    /// The bus's address; starts it on the first call. Fails the test when it cannot start.
    static const std::string& address();
};

/// A location service speaking GeoClue 2's interfaces on the private system bus, through GDBus on
/// a thread of its own: a manager that makes clients, clients that start and stop, and a new
/// location object for each position, announced to a started client. It either answers, refuses
/// every client's start (as when the desktop's agent says no), or takes the bus name and never
/// answers.
class FakeGeoClueService {
public:
    enum class Behaviour { Answering, Refusing, Silent };

    /// On the bus and owning the service's name when the constructor returns.
    explicit FakeGeoClueService(Behaviour behaviour = Behaviour::Answering);
    /// Leaves the bus; calls still waiting for an answer get an error.
    ~FakeGeoClueService();
    FakeGeoClueService(const FakeGeoClueService&) = delete;
    FakeGeoClueService& operator=(const FakeGeoClueService&) = delete;

    /// The position the service knows now: a started client hears of it at once, one started
    /// later at its start.
    void deliver(double latitude, double longitude, double accuracy);
    /// A reading whose numbers cannot be had: its location object is not on the bus, or its latitude
    /// is a text ("41.9").
    enum class Malformed { NoLocationObject, LatitudeAsText };
    void deliverMalformed(Malformed malformed);

    int starts() const;
    int stops() const;
    /// The desktop id and accuracy level the last client was given.
    std::string desktopId() const;
    unsigned requestedAccuracyLevel() const;
    /// Methods called that the fake does not know ("Interface.Method").
    std::vector<std::string> unknownCalls() const;

private:
    struct Service;
    std::unique_ptr<Service> service_;
};

}  // namespace testsupport
