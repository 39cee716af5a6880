// The screen saver's D-Bus calls, against a service of our own on a private bus.
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QProcess>
#include <gtest/gtest.h>

#include "app/screen_saver_qt.h"

namespace kavolin::test {
namespace {

// Stands in for the desktop's service. Q_CLASSINFO gives the D-Bus interface name; without it Qt
// would derive one from the class name and the calls would not match.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString& application, const QString&)
    {
        calls << "Inhibit " + application;
        // Seeing this cookie come back in UnInhibit shows that it was kept from the reply.
        return 42;
    }
    void UnInhibit(uint cookie) { calls << "UnInhibit " + QString::number(cookie); }

public:
    QStringList calls;
};

// A bus daemon of the test's own, so that neither the desktop's nor its absence matters.
class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        // The address is needed to connect, so wait until the daemon has printed it.
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) GTEST_SKIP() << "no dbus-daemon";
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "kavolin-test"));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        // The handle goes first, then the named connection: connectToBus() hands back an existing
        // connection of the same name, so one left open would tie the next test to this dead
        // daemon.
        bus.reset();
        QDBusConnection::disconnectFromBus("kavolin-test");
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    QProcess daemon;
    std::unique_ptr<QDBusConnection> bus;
};

TEST_F(ScreenSaverTest, NestedInhibitionsHoldOneCookieUntilTheLastRelease)
{
    FakeScreenSaver service;
    ASSERT_TRUE(bus->registerService("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(bus->registerObject("/org/freedesktop/ScreenSaver", &service, QDBusConnection::ExportAllSlots));
    DesktopScreenSaver saver("kavolin-test");
    saver.inhibit(true);
    saver.inhibit(true);
    saver.inhibit(false);
    // The depth went 1, 2, 1, so only the first call reached the service.
    EXPECT_EQ(service.calls, QStringList{"Inhibit KAVOLIN"});
    saver.inhibit(false);
    saver.inhibit(false);  // one release too many changes nothing
    EXPECT_EQ(service.calls, (QStringList{"Inhibit KAVOLIN", "UnInhibit 42"}));
}

TEST_F(ScreenSaverTest, WithoutTheServiceNothingFails)
{
    DesktopScreenSaver saver("kavolin-test");
    saver.inhibit(true);
    // Inhibit found no service to answer it, yet the release must still bring the depth back to 0.
    saver.inhibit(false);
    EXPECT_EQ(saver.depth(), 0);
}

}  // namespace
}  // namespace kavolin::test

#include "screen_saver_widget_test.moc"
