/*
 * Requests to hold off the screen saver are counted, and the D-Bus service is called only when the
 * count leaves zero and when it returns there. The cookie got by the first call is handed back by
 * the second.
 */
#include "app/screen_saver_qt.h"

#include <QDBusInterface>
#include <QDBusReply>

namespace kavolin {

namespace {

// A session bus that does not answer must not freeze the window for the default 25 s.
constexpr int kCallTimeoutMs = 1000;

}  // namespace

DesktopScreenSaver::DesktopScreenSaver(const QString& connection_name) : connection_name_(connection_name) {}

DesktopScreenSaver::~DesktopScreenSaver()
{
    if (held_) call_uninhibit();
}

QDBusConnection DesktopScreenSaver::bus() const
{
    return connection_name_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connection_name_);
}

bool DesktopScreenSaver::call_inhibit()
{
    if (!bus().isConnected()) return false;
    QDBusInterface service("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", bus());
    service.setTimeout(kCallTimeoutMs);
    const QDBusReply<uint32_t> reply =
        service.call("Inhibit", QStringLiteral("KAVOLIN"), QStringLiteral("RTTY reception"));
    if (reply.isValid()) cookie_ = reply.value();
    return reply.isValid();
}

void DesktopScreenSaver::call_uninhibit()
{
    QDBusInterface service("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", bus());
    service.setTimeout(kCallTimeoutMs);
    service.call("UnInhibit", cookie_);
}

void DesktopScreenSaver::inhibit(bool on)
{
    if (on) {
        // Only the outermost request calls the service: if that fails, held_ stays false and
        // nested requests do not retry.
        if (depth_++ == 0) held_ = call_inhibit();
        return;
    }
    // A release at depth 0 is ignored, so the count never goes negative; from depth 2, the first
    // release leaves 1 and keeps the hold.
    if (depth_ == 0 || --depth_ > 0) return;
    if (held_) call_uninhibit();
    held_ = false;
}

}  // namespace kavolin
