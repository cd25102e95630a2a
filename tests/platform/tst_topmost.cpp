// The pin button's "above all windows" on a real X server. There is no window
// manager under Xvfb, so the test takes its part: it listens on the root
// window for the _NET_WM_STATE requests a window manager acts on.
#include "LinuxPlatform.h"

#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
constexpr uint32_t kRemove = 0;
constexpr uint32_t kAdd = 1;

// The pieces of one _NET_WM_STATE request.
struct StateRequest
{
    xcb_window_t window = 0;
    uint32_t action = 0;
    xcb_atom_t property = 0;
};
}

class TestTopmost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_x = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(m_x));
        m_wmState = Atom("_NET_WM_STATE");
        m_above = Atom("_NET_WM_STATE_ABOVE");
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x);
    }
    void cleanupTestCase() { xcb_disconnect(m_x); }

    void pinKeepsTheWindowWhereItIs()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 120, 640, 360);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();
        const xcb_window_t id = xcb_window_t(window.winId());
        LinuxPlatform platform;

        platform.SetTopmost(&window, true);
        StateRequest request = NextStateRequest();
        QCOMPARE(request.window, id);
        QCOMPARE(request.action, kAdd);
        QCOMPARE(request.property, m_above);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);

        platform.SetTopmost(&window, false);
        request = NextStateRequest();
        QCOMPARE(request.window, id);
        QCOMPARE(request.action, kRemove);
        QCOMPARE(request.property, m_above);
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));

        QTest::qWait(200);
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), before);
        QCOMPARE(xcb_window_t(window.winId()), id);
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_x, xcb_intern_atom(m_x, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    // The next _NET_WM_STATE client message sent to the root window.
    StateRequest NextStateRequest()
    {
        StateRequest found;
        // Without a request within the time the fields stay 0 and the caller's checks fail.
        (void)QTest::qWaitFor([&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_x)) {
                const bool isRequest = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                                       && reinterpret_cast<xcb_client_message_event_t *>(event)->type == m_wmState;
                if (isRequest) {
                    const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                    found = {message->window, message->data.data32[0], message->data.data32[1]};
                }
                free(event);
                if (isRequest)
                    return true;
            }
            return false;
        }, 5000);
        return found;
    }

    xcb_connection_t *m_x = nullptr;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_above = XCB_ATOM_NONE;
};

QTEST_MAIN(TestTopmost)
#include "tst_topmost.moc"
