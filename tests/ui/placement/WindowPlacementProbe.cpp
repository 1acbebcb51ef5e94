// Shows the real main window on an X display under whatever window manager runs there,
// opens a drop-down list, the menu button's menu and a message window from it, and prints
// where the X server put each of them beside where it belongs, measured from where the X
// server put the main window. One line per window:
//     PLACED <what> <expected x> <expected y> <actual x> <actual y>
// The checking is left to the caller, which runs this under several window managers.
// With --wait-for-window-manager it only waits until the window manager takes windows in.

#include "fixtures/ChildByName.h"
#include "ui/MainWindow.h"
#include "ui/MessageAsk.h"
#include "ui/MessageWindow.h"
#include "ui/PictureButton.h"
#include "video/FFmpegDecoder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

xcb_connection_t *Connection() {
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

// Where the X server has the window's top-left corner, on the screen.
std::optional<QPoint> ServerPosition(const QWidget *w) {
    xcb_connection_t *c = Connection();
    const auto window = static_cast<xcb_window_t>(w->winId());
    auto cookie = xcb_translate_coordinates(c, window, Root(), 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(c, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint at(reply->dst_x, reply->dst_y);
    free(reply);
    return at;
}

xcb_atom_t Atom(const char *name) {
    xcb_connection_t *c = Connection();
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

bool HasProperty(xcb_window_t window, const char *name) {
    xcb_connection_t *c = Connection();
    auto cookie = xcb_get_property(c, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, cookie, nullptr);
    const bool set = reply && xcb_get_property_value_length(reply) > 0;
    free(reply);
    return set;
}

// True once the window manager has taken the window in (framed or not, it then marks the
// window's state).
bool Managed(const QWidget *w) {
    return HasProperty(static_cast<xcb_window_t>(w->winId()), "WM_STATE");
}

// True once the window manager has moved the window into a frame of its own.
bool Reparented(const QWidget *w) {
    xcb_connection_t *c = Connection();
    auto cookie = xcb_query_tree(c, static_cast<xcb_window_t>(w->winId()));
    xcb_query_tree_reply_t *reply = xcb_query_tree_reply(c, cookie, nullptr);
    const bool framed = reply && reply->parent != reply->root;
    free(reply);
    return framed;
}

// Asks the X server only, leaving the program's own events waiting meanwhile.
void HoldEventsUntil(const std::function<bool()> &ready) {
    const QDeadlineTimer deadline(20000);
    while (!ready() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool WindowManagerRuns() {
    return HasProperty(Root(), "_NET_SUPPORTING_WM_CHECK");
}

// Generous: a window manager that yields to every other program on a busy machine can take
// seconds to start and to take a window in.
bool WaitFor(const std::function<bool()> &ready, int milliseconds = 20000) {
    return QTest::qWaitFor(ready, milliseconds);
}

void Report(const char *what, QPoint expected, std::optional<QPoint> actual) {
    if (!actual) {
        std::printf("MISSING %s\n", what);
        return;
    }
    std::printf("PLACED %s %d %d %d %d\n", what, expected.x(), expected.y(), actual->x(),
                actual->y());
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (!Connection()) {
        std::printf("NOT_X11\n");
        return 2;
    }
    if (!WaitFor(WindowManagerRuns)) {
        std::printf("NO_WINDOW_MANAGER\n");
        return 2;
    }
    // Asked only whether the window manager takes windows in yet: a plain window is shown
    // until it is.
    if (argc > 1 && QByteArray(argv[1]) == "--wait-for-window-manager") {
        // A window shown in the moment between the manager's announcing itself and its
        // taking over stays unmanaged; it is shown again until taken in.
        QWidget plain;
        plain.resize(100, 100);
        bool managed = false;
        for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
            plain.show();
            managed = WaitFor([&] { return Managed(&plain); }, 1000);
            plain.hide();
        }
        std::printf(managed ? "MANAGED\n" : "NO_WINDOW_MANAGER\n");
        return managed ? 0 : 2;
    }
    // Users who met the misplacement started the program with the pointer elsewhere.
    QCursor::setPos(5, 5);

    MainWindow form(std::make_unique<FFmpegDecoder>());
    form.show();
    // On a quick machine the program handles the notice of its own placing just as the
    // window manager has put the window into a frame, before the frame stands where it
    // goes; that moment is made certain here by handling nothing until then.
    HoldEventsUntil([&] { return Reparented(&form) || Managed(&form); });
    if (!WaitFor([&] { return form.windowHandle()->isExposed() && Managed(&form); })) {
        std::printf("MISSING main window\n");
        return 1;
    }
    // Long enough for a window manager to have placed the frame where it keeps it.
    QTest::qWait(300);
    const std::optional<QPoint> main = ServerPosition(&form);
    if (!main) {
        std::printf("MISSING main window\n");
        return 1;
    }

    // The menu opens under the menu button, at its left edge.
    auto *menuButton = Child<PictureButton>(form, "BrioButton3");
    auto *menu = Child<QMenu>(form, "PopupMenu");
    QTest::mouseClick(menuButton, Qt::LeftButton, {}, QPoint(5, 5));
    if (WaitFor([&] { return menu->isVisible() && menu->windowHandle()->isExposed(); }))
        Report("menu", *main + menuButton->pos() + QPoint(0, 20), ServerPosition(menu));
    else
        std::printf("MISSING menu\n");
    menu->close();

    // A drop-down list opens at its box's left edge, over or against the box.
    auto *sizeList = Child<QComboBox>(form, "ComboBox2");
    sizeList->showPopup();
    QWidget *popup = sizeList->view()->window();
    if (WaitFor([&] { return popup->isVisible() && popup->windowHandle()->isExposed(); })) {
        const QPoint box = *main + sizeList->pos();
        std::optional<QPoint> at = ServerPosition(popup);
        // Styles put the list below the box or over it, with the chosen line on the box;
        // either way it starts at the box's left edge and reaches the box's row.
        if (at && at->y() <= box.y() + sizeList->height() && at->y() + popup->height() >= box.y())
            at->setY(box.y());
        Report("list", box, at);
    } else {
        std::printf("MISSING list\n");
    }
    sizeList->hidePopup();

    // A message window is centred over the main window.
    MessageWindow message;
    SharedMessageWindow = &message;
    QTimer::singleShot(0, &message, [&] {
        if (WaitFor([&] { return message.isVisible() && Managed(&message); })) {
            QTest::qWait(200);
            const QPoint centred = *main + QPoint(form.width() / 2 - message.width() / 2,
                                                  form.height() / 2 - message.height() / 2);
            Report("message", centred, ServerPosition(&message));
        } else {
            std::printf("MISSING message\n");
        }
        message.close();
    });
    ShowNotice(&form, "Placement");
    SharedMessageWindow = nullptr;
    std::fflush(stdout);
    return 0;
}
