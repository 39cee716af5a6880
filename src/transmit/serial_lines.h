#pragma once
// The two modem-control lines that key the transmitter. Results are not examined by callers.
namespace kavolin {

class SerialLines {
public:
    virtual ~SerialLines() = default;
    virtual void set_dtr(bool raised) = 0;
    virtual void set_rts(bool raised) = 0;
};

}  // namespace kavolin
