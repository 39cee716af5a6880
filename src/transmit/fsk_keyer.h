#pragma once
// Keying the transmitter's FSK input instead of feeding it audio: the Baudot frames the encoder
// makes go out as line levels, either by the serial port's UART (TXD at 45.45 baud, 5 data bits,
// 1.5 stop bits) or by DTR or RTS switched at the bit times from a thread of its own.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <thread>
#include <vector>

#include "rig/station_settings.h"
#include "station/outcome.h"
#include "transmit/baudot_encoder.h"

namespace kavolin {

// Half a bit at 45.45 baud, in nanoseconds: every edge lies on this grid (a stop bit is three).
constexpr int64_t kFskHalfBitNs = 11'001'100;
constexpr int kFskBaud = 45;  // what a UART is asked for; 45.45 is no integer

class FskKeyer {
public:
    virtual ~FskKeyer() = default;
    // Queues one character's frame; it goes out after those before it, without a gap.
    virtual void send(const Frame& f) = 0;
    // True once everything queued has gone out; false after `timeout_ms`.
    virtual bool drain(int timeout_ms) = 0;
};

// A modem line keyed at the bit times: space raises it, mark (and idle) lowers it, as a UART's
// TXD would be. Each edge waits on the monotonic clock for its time on a half-bit grid; a
// character that comes after an idle spell starts at the grid's next point.
class LineFskKeyer final : public FskKeyer {
public:
    // `set_line(raised)` is called on the keyer's thread; false when the line could not be set.
    explicit LineFskKeyer(std::function<bool(bool raised)> set_line);
    // What is still queued is dropped; the line is left at mark.
    ~LineFskKeyer() override;
    LineFskKeyer(const LineFskKeyer&) = delete;
    LineFskKeyer& operator=(const LineFskKeyer&) = delete;

    void send(const Frame& f) override;
    bool drain(int timeout_ms) override;
    // True after a line that could not be set: nothing more is keyed.
    bool failed() const;

private:
    struct Level {
        bool raised;
        int halves;  // half-bits
    };
    void run();

    std::function<bool(bool)> set_line_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Level> levels_;
    bool busy_ = false, stopping_ = false, failed_ = false;
    std::thread thread_;
};

// The UART of the port held on `fd`, set for RTTY while the keyer lives: 45 baud by BOTHER
// (termios2), 5 data bits, two stop bits, which a 5-bit UART sends as 1.5. The port's own
// settings come back at the end, for the next program.
class TxdFskKeyer final : public FskKeyer {
public:
    // The settings are read back: a driver that did not take them is refused with the device
    // named (nothing is keyed), and the port is left as it was.
    static Outcome open(int fd, const std::string& device, std::unique_ptr<TxdFskKeyer>& out);
    ~TxdFskKeyer() override;
    void send(const Frame& f) override;
    bool drain(int timeout_ms) override;

private:
    explicit TxdFskKeyer(int fd) : fd_(fd) {}
    int fd_;
    std::vector<unsigned char> before_;  // the port's termios2, as found
};

}  // namespace kavolin
