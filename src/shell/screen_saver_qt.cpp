/*
 * Asks the desktop over D-Bus to hold off its screen saver while at least one caller wants it.
 * Requests are counted, and only the first and the last reach the service: on, on, off, off sends
 * one Inhibit and one UnInhibit.
 */
#include "shell/screen_saver_qt.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace kavolin {

namespace {

// A session bus that does not answer must not freeze the window for the default 25 s.
constexpr int kCallTimeoutMs = 1000;

QDBusInterface* screen_saver_service()
{
    // Built at the first call and kept for the life of the process, so the destructor below can
    // still use it.
    static QDBusInterface* service = [] {
        auto* i = new QDBusInterface("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                     "org.freedesktop.ScreenSaver", QDBusConnection::sessionBus());
        i->setTimeout(kCallTimeoutMs);
        return i;
    }();
    return service;
}

}  // namespace

DesktopScreenSaver::~DesktopScreenSaver()
{
    if (held_) screen_saver_service()->call("UnInhibit", cookie_);
}

void DesktopScreenSaver::inhibit(bool on)
{
    if (on) {
        if (depth_++ > 0) return;
        // The depth is already counted here, so the matching release balances even when nothing
        // was held.
        if (!QDBusConnection::sessionBus().isConnected()) return;
        const QDBusReply<uint32_t> reply =
            screen_saver_service()->call("Inhibit", QStringLiteral("KAVOLIN"), QStringLiteral("RTTY reception"));
        held_ = reply.isValid();
        if (held_) cookie_ = reply.value();
        return;
    }
    // A release without a request is ignored, so the depth never goes below zero.
    if (depth_ == 0 || --depth_ > 0) return;
    if (held_) screen_saver_service()->call("UnInhibit", cookie_);
    held_ = false;
}

}  // namespace kavolin
