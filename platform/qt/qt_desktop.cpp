// Moving and unshading a window through the window manager. See qt_desktop.h.
#include "platform/qt/qt_desktop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef TAVOLIA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tav {

#ifdef TAVOLIA_HAVE_XCB
namespace {

constexpr uint32_t kEveryDesktop = 0xFFFFFFFF;  // _NET_WM_DESKTOP of a sticky window
constexpr uint32_t kStateRemove = 0;            // _NET_WM_STATE's action
constexpr uint32_t kFromApplication = 1;        // a request's source: an application

enum Atom { kCurrentDesktop, kWindowDesktop, kWindowState, kShaded, kAtomCount };
constexpr std::array<const char*, kAtomCount> kAtomNames = {"_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP",
                                                            "_NET_WM_STATE", "_NET_WM_STATE_SHADED"};

// All names asked for at once, then the answers read: one round trip.
std::array<xcb_atom_t, kAtomCount> atoms(xcb_connection_t* c) {
  std::array<xcb_intern_atom_cookie_t, kAtomCount> asked{};
  for (int i = 0; i < kAtomCount; ++i)
    asked[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(kAtomNames[i])),
                               kAtomNames[i]);
  std::array<xcb_atom_t, kAtomCount> found{};
  for (int i = 0; i < kAtomCount; ++i) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, asked[i], nullptr);
    found[i] = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
  }
  return found;
}

// The 32-bit values of a window's property; none where it is not set.
std::vector<uint32_t> values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  std::vector<uint32_t> out;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 64), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    out.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

// A request about `window` to the window manager, which listens on the root.
void ask(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
         std::array<uint32_t, 5> data) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) ev.data.data32[i] = data[i];
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

}  // namespace
#endif

void qt_bringToCurrentDesktop(QWidget* widget) {
#ifdef TAVOLIA_HAVE_XCB
  if (!widget || !widget->isWindow() || !widget->isVisible() || !widget->windowHandle()) return;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || xcb_connection_has_error(c)) return;
  const auto window = static_cast<xcb_window_t>(widget->winId());
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  if (!tree) return;
  const xcb_window_t root = tree->root;
  std::free(tree);
  const std::array<xcb_atom_t, kAtomCount> atom = atoms(c);
  if (std::find(atom.begin(), atom.end(), static_cast<xcb_atom_t>(XCB_ATOM_NONE)) != atom.end()) return;
  // The window manager sets both properties; without them it has no desktops.
  const std::vector<uint32_t> current = values(c, root, atom[kCurrentDesktop], XCB_ATOM_CARDINAL);
  const std::vector<uint32_t> desktop = values(c, window, atom[kWindowDesktop], XCB_ATOM_CARDINAL);
  if (current.size() == 1 && desktop.size() == 1 && desktop[0] != kEveryDesktop && desktop[0] != current[0])
    ask(c, root, window, atom[kWindowDesktop], {current[0], kFromApplication, 0, 0, 0});
  const std::vector<uint32_t> state = values(c, window, atom[kWindowState], XCB_ATOM_ATOM);
  if (std::find(state.begin(), state.end(), atom[kShaded]) != state.end())
    ask(c, root, window, atom[kWindowState], {kStateRemove, atom[kShaded], 0, kFromApplication, 0});
  xcb_flush(c);
#else
  (void)widget;
#endif
}

}  // namespace tav
