#include "ui/WindowPositionSync.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

xcb_connection_t *X11Connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's top-left corner on the screen as the X server has it, in device pixels.
std::optional<QPoint> ServerPosition(xcb_connection_t *c, xcb_window_t window) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint at(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at;
}

// The window's own notice of a move, in the form a window manager sends it, so that the
// toolkit takes it as it takes the manager's.
void TellWindowItsPlace(xcb_connection_t *c, xcb_window_t window, QPoint at, QSize size) {
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = window;
    notice.window = window;
    notice.above_sibling = XCB_NONE;
    notice.x = static_cast<int16_t>(at.x());
    notice.y = static_cast<int16_t>(at.y());
    notice.width = static_cast<uint16_t>(size.width());
    notice.height = static_cast<uint16_t>(size.height());
    xcb_send_event(c, false, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    xcb_flush(c);
}

void Sync(QWindow *window) {
    xcb_connection_t *c = X11Connection();
    if (!c || !window->handle() || window->parent())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::optional<QPoint> server = ServerPosition(c, id);
    const qreal ratio = window->devicePixelRatio();
    const QPoint believed = (QPointF(window->geometry().topLeft()) * ratio).toPoint();
    if (!server || *server == believed)
        return;
    TellWindowItsPlace(c, id, *server, (QSizeF(window->geometry().size()) * ratio).toSize());
}

} // namespace

void WindowPositionSync::Install() {
    if (!X11Connection() ||
        qGuiApp->findChild<WindowPositionSync *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qGuiApp->installEventFilter(new WindowPositionSync(qGuiApp));
}

bool WindowPositionSync::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Expose)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    // Lists and menus bypass the window manager: they stand where the toolkit put them.
    if (window && window->isExposed() && window->flags().testFlag(Qt::FramelessWindowHint) &&
        window->type() != Qt::Popup && window->type() != Qt::ToolTip)
        Sync(window);
    return false;
}
