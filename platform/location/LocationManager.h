#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace platform::location {

/// A position on the earth.
struct Location {
    double latitude = 0;   ///< degrees, north positive
    double longitude = 0;  ///< degrees, east positive
    /// Radius of uncertainty in metres; negative when unknown.
    double horizontalAccuracy = -1;
    bool operator==(const Location&) const = default;
    /// Whether this is a place on the earth: both numbers finite, the latitude within -90..90 and
    /// the longitude within -180..180. Anything else is no position.
    bool isOnTheEarth() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
               std::fabs(longitude) <= 180;
    }
};

class LocationManager;

/// Hears a manager's news on the loop that started it.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    /// A new position, always a place on the earth (a reading of the service's that is not one, or
    /// misses a number, is no news); `oldLocation` is the one before it, nullopt for the first.
    virtual void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                                    const std::optional<Location>& oldLocation) = 0;
    /// The location service cannot be used (none on the bus, it refused us, or it did not answer
    /// in time); `reason` says which. Told once per start.
    virtual void locationManagerDidFailWithError(LocationManager& manager, const std::string& reason) = 0;
};

/// The device's position, from the desktop's location service: GeoClue 2 on the system message
/// bus (the bus at $DBUS_SYSTEM_BUS_ADDRESS when set), asked for updates at the accuracy wanted.
/// The service is reached from a thread of the manager's own, so no call waits for it; the news
/// comes to the delegate on the run loop of the thread that started the manager.
/// Threads: call from one thread (the one with the run loop); the manager's own thread talks to
/// the service.
class LocationManager {
public:
    /// The name the program is known by to the service (its desktop entry).
    static constexpr const char* kDesktopId = "vantorals";
    /// How long a start waits for the service's first position before it gives up.
    static constexpr double kDefaultAnswerSeconds = 30;

    LocationManager();
    /// Stops updating; the delegate hears nothing more. Waits for the manager's thread, which
    /// gives the service a second to acknowledge a stop and a second for cancelled requests, however
    /// busy or silent the bus: a connection still being made is cancelled, not waited for.
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    /// Metres; asked of the service as its nearest accuracy level (1 km and up to 100 km: a city).
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    /// Not retained; nullptr: nobody hears.
    void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
    LocationManagerDelegate* delegate() const { return delegate_; }
    void setAnswerSeconds(double seconds) { answerSeconds_ = seconds; }

    /// Asks the service for positions, then for each change, until stopped. Nothing when updating
    /// already. A bus or service that has not answered within the answer time fails the start.
    void startUpdatingLocation();
    /// Lets the service go; what arrives after is dropped. The last position is kept.
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    /// The service took the last start and gave a position (false before that, and after a
    /// start failed).
    bool locationServicesEnabled() const { return enabled_; }
    /// The last position, nullopt before the first.
    const std::optional<Location>& location() const { return location_; }

private:
    struct Worker;
    /// What the service's thread hands back, for the start of `generation` only.
    void took(unsigned generation, const Location& location);
    void failed(unsigned generation, const std::string& reason);

    double desiredAccuracy_ = 0;
    double answerSeconds_ = kDefaultAnswerSeconds;
    LocationManagerDelegate* delegate_ = nullptr;
    bool updating_ = false;
    bool enabled_ = false;
    std::optional<Location> location_;
    /// Raised by each start and stop: news of an earlier one is dropped.
    unsigned generation_ = 0;
    /// The way back here for the service's thread; cleared when the manager goes.
    std::shared_ptr<LocationManager*> self_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace platform::location
