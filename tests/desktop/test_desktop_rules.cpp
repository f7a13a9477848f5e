#include "platform/desktop/session_platform.h"

#include <QTest>

using namespace chenglan;

// The desktop's rules that need no display: which of Qt's platforms the window runs on.
class TestDesktopRules : public QObject {
    Q_OBJECT

  private slots:
    void platformChosen_data()
    {
        QTest::addColumn<QString>("qpaPlatform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("qtMinor"); // of Qt 6
        QTest::addColumn<QString>("chosen");
        // An X11 session stays X11, on every Qt.
        QTest::newRow("X11, Qt 6.8") << "" << "" << ":0" << 8 << "xcb";
        QTest::newRow("X11, Qt 6.4") << "" << "" << ":0" << 4 << "xcb";
        // A Wayland session with XWayland, as GNOME and KDE have it.
        QTest::newRow("Wayland with XWayland, Qt 6.8") << "" << "wayland-0" << ":0" << 8 << "wayland";
        QTest::newRow("Wayland with XWayland, Qt 6.5") << "" << "wayland-0" << ":1" << 5 << "wayland";
        // Qt 6.4 speaks no fractional scaling and no text-input-v3: GNOME's input methods
        // reach it through XWayland.
        QTest::newRow("Wayland with XWayland, Qt 6.4") << "" << "wayland-0" << ":0" << 4 << "xcb";
        QTest::newRow("Wayland without XWayland, Qt 6.4") << "" << "wayland-0" << "" << 4 << "wayland";
        QTest::newRow("Wayland without XWayland, Qt 6.8") << "" << "/run/user/1000/wayland-1" << "" << 8
                                                          << "wayland";
        // The user's word wins, whatever the session.
        QTest::newRow("the user's xcb on Wayland") << "xcb" << "wayland-0" << ":0" << 8 << "";
        QTest::newRow("the user's wayland on Qt 6.4") << "wayland" << "wayland-0" << ":0" << 4 << "";
        QTest::newRow("the user's offscreen") << "offscreen" << "" << "" << 8 << "";
        // No session at all: X11, whose check then says there is no display.
        QTest::newRow("nothing") << "" << "" << "" << 8 << "xcb";
    }

    void platformChosen()
    {
        QFETCH(QString, qpaPlatform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, display);
        QFETCH(int, qtMinor);
        QFETCH(QString, chosen);
        const SessionPlatform platform = platformFor(qpaPlatform.toStdString(), waylandDisplay.toStdString(),
                                                     display.toStdString(), 6, qtMinor);
        QCOMPARE(QString::fromStdString(platform.name), chosen);
    }
};

QTEST_GUILESS_MAIN(TestDesktopRules)
#include "test_desktop_rules.moc"
