#pragma once
// The two modem-control lines that key the transmitter.
#include <string>

namespace kavolin {

class SerialLines {
public:
    virtual ~SerialLines() = default;
    // False when the line could not be set; failure() then says on which device and why.
    virtual bool set_dtr(bool raised) = 0;
    virtual bool set_rts(bool raised) = 0;
    virtual std::string failure() const { return {}; }
};

}  // namespace kavolin
