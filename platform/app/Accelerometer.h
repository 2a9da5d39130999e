#pragma once

namespace platform {

class Accelerometer;

/// One reading of the device's acceleration, in g along each axis.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    /// Seconds since the program started.
    double timestamp = 0;
};

/// Receives the accelerometer's readings.
class AccelerometerDelegate {
public:
    virtual void accelerometerDidAccelerate(Accelerometer*, const Acceleration&) {}

protected:
    ~AccelerometerDelegate() = default;
};

/// The device's accelerometer. This machine has none: it reports nothing unless something (a test)
/// hands it a reading with deliver().
class Accelerometer {
public:
    static Accelerometer& sharedAccelerometer();

    AccelerometerDelegate* delegate() const { return delegate_; }
    /// Not retained.
    void setDelegate(AccelerometerDelegate* delegate) { delegate_ = delegate; }

    /// Hands a reading to the delegate, if there is one.
    void deliver(const Acceleration& acceleration);

private:
    Accelerometer() = default;
    AccelerometerDelegate* delegate_ = nullptr;
};

}  // namespace platform
