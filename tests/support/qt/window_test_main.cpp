// Window tests need a QApplication before the first widget; the platform is offscreen unless
// the caller chose one, on a screen of the commonest small laptop's size, 1024 x 768.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty() || chosen == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KAVOLIN_TEST_SOURCE_DIR "/tests/support/qt/laptop_screen.json");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
