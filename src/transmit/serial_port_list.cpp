/*
 * Lists the serial devices found under a folder, in two passes: the by-id links with a readable
 * description, then the plain tty names in numeric order. A USB adapter can therefore appear
 * twice, once under each kind of name.
 */
#include "transmit/serial_port_list.h"

#include <algorithm>
#include <cctype>

namespace kavolin {

namespace {

// "usb-FTDI_FT232R_USB_UART_A10K1-if00-port0" reads "FTDI FT232R USB UART A10K1".
std::string readable(std::string id)
{
    if (id.rfind("usb-", 0) == 0) id.erase(0, 4);
    // The last "-if" is taken, so an earlier one inside the product name survives.
    if (const auto interface = id.rfind("-if"); interface != std::string::npos) id.erase(interface);
    std::replace(id.begin(), id.end(), '_', ' ');
    return id;
}

// ttyS2 before ttyS10.
bool natural_less(const std::string& a, const std::string& b)
{
    const auto split = [](const std::string& s) {
        // With no character but digits, find_last_not_of gives npos and the addition wraps to 0,
        // making the prefix empty. "ttyS10" splits into "ttyS" and 10; a name without a number
        // gets -1 and sorts first among equal prefixes.
        const auto digits = s.find_last_not_of("0123456789") + 1;
        return std::pair{s.substr(0, digits), digits < s.size() ? std::stol(s.substr(digits)) : -1L};
    };
    return split(a) < split(b);
}

}  // namespace

std::vector<SerialPortChoice> serial_ports(const std::filesystem::path& dev)
{
    std::vector<SerialPortChoice> out;
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> by_id;
    // With `ec` given, a missing by-id folder yields no entries instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(dev / "serial/by-id", ec)) {
        const auto target = std::filesystem::weakly_canonical(e.path(), ec);
        by_id.emplace_back(e.path().filename().string(), target.filename().string());
    }
    std::sort(by_id.begin(), by_id.end());
    for (const auto& [id, target] : by_id)
        out.push_back({(dev / "serial/by-id" / id).string(), readable(id) + " (" + target + ")"});

    std::vector<std::string> ttys;
    for (const auto& e : std::filesystem::directory_iterator(dev, ec)) {
        const std::string name = e.path().filename().string();
        for (const char* kind : {"ttyS", "ttyUSB", "ttyACM"}) {
            const std::size_t n = std::char_traits<char>::length(kind);
            // At least one digit must follow the prefix: "ttyS" alone is refused, and "ttyUSB0"
            // matches only its own kind.
            if (name.size() > n && name.compare(0, n, kind) == 0 &&
                std::all_of(name.begin() + static_cast<long>(n), name.end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                ttys.push_back(name);
        }
    }
    std::sort(ttys.begin(), ttys.end(), natural_less);
    for (const std::string& name : ttys) out.push_back({(dev / name).string(), name});
    return out;
}

}  // namespace kavolin
