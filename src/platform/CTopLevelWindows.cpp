/*
 * Reads the window tree and window properties of an X11 display through xcb, over one connection
 * opened in the constructor and kept for the object's life. List walks the root's children and
 * swaps each frame for the client window found inside it, waiting for an answer at every step.
 * GetInfo takes one such handle, sends its requests together and then collects the replies.
 * Windows can vanish between any two requests, so a missing reply is an ordinary result here and
 * not an error.
 */
#include "platform/CTopLevelWindows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free and not
// delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// How deep below a frame the application window is looked for; window managers nest one or two
// levels of decoration.
constexpr int kClientSearchDepth = 4;

// Text up to the first NUL; a property may carry several texts separated by NULs.
std::string FirstText(const char* bytes, std::uint32_t length) {
  // Property text need not end in a NUL; without one the whole length is taken.
  const void* nul = std::memchr(bytes, '\0', length);
  return std::string(bytes, nul != nullptr ? static_cast<const char*>(nul) - bytes : length);
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      result += c;
    } else {
      // 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 | 0x29 = 0xA9.
      result += static_cast<char>(0xC0 | (byte >> 6));
      result += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return result;
}

// Encodings other than UTF-8 and Latin-1 (compound text) keep their ASCII letters; the rest
// cannot be told apart without the encoder and shows as '?'.
std::string AsciiOnly(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return result;
}

}  // namespace

// Owns the xcb connection and the atoms looked up on it. A failed step in the constructor leaves
// the later fields at their defaults, which Usable, HasWmState and TextOf check for.
struct CTopLevelWindows::Connection {
  xcb_connection_t* xcb = nullptr;
  xcb_window_t root = XCB_NONE;
  xcb_ewmh_connection_t ewmh{};
  bool ewmhReady = false;
  xcb_atom_t wmState = XCB_NONE;

  Connection() {
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails; the error is asked for separately, and the
    // destructor must still disconnect it.
    xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(xcb) != 0) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    // root stays XCB_NONE here, which makes Usable false.
    if (screens.rem == 0) return;
    root = screens.data->root;

    const char kWmState[] = "WM_STATE";
    // Sent before the EWMH requests are waited for, so the answers share the waiting time. The
    // length leaves out the terminating NUL.
    const xcb_intern_atom_cookie_t stateCookie = xcb_intern_atom(xcb, 0, sizeof kWmState - 1, kWmState);
    xcb_intern_atom_cookie_t* ewmhCookies = xcb_ewmh_init_atoms(xcb, &ewmh);
    ewmhReady = ewmhCookies != nullptr && xcb_ewmh_init_atoms_replies(&ewmh, ewmhCookies, nullptr) != 0;
    const Reply<xcb_intern_atom_reply_t> state(xcb_intern_atom_reply(xcb, stateCookie, nullptr));
    if (state) wmState = state->atom;
  }
  ~Connection() {
    if (ewmhReady) xcb_ewmh_connection_wipe(&ewmh);
    if (xcb != nullptr) xcb_disconnect(xcb);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The error state is asked anew at each call, since a connection that once worked can break
  // later.
  bool Usable() const { return xcb != nullptr && xcb_connection_has_error(xcb) == 0 && root != XCB_NONE; }

  std::vector<xcb_window_t> Children(xcb_window_t window) {
    std::vector<xcb_window_t> children;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
    if (!tree) return children;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    // The child array lies inside the reply, so it is copied before the reply is freed.
    children.assign(first, first + xcb_query_tree_children_length(tree.get()));
    return children;
  }

  bool HasWmState(xcb_window_t window) {
    if (wmState == XCB_NONE) return false;
    // A length of 0 fetches no content: the reply's type alone tells whether the property is set,
    // being XCB_NONE when it is not.
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        xcb, xcb_get_property(xcb, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
    return property && property->type != XCB_NONE;
  }

  // The window below window that carries WM_STATE, the nearest level first; XCB_NONE when
  // there is none.
  xcb_window_t FindClient(xcb_window_t window, int depth) {
    // Called with depth 4, the search tests windows one to four levels below the start and then
    // stops.
    if (depth == 0) return XCB_NONE;
    const std::vector<xcb_window_t> children = Children(window);
    // All siblings are tested before any of their subtrees is entered, so a direct child wins over
    // a deeper window.
    for (const xcb_window_t child : children) {
      if (HasWmState(child)) return child;
    }
    for (const xcb_window_t child : children) {
      const xcb_window_t client = FindClient(child, depth - 1);
      if (client != XCB_NONE) return client;
    }
    return XCB_NONE;
  }

  std::string TextOf(const xcb_icccm_get_text_property_reply_t& text) {
    const std::string bytes = FirstText(text.name, text.name_len);
    // Without the EWMH atoms UTF-8 text cannot be recognised by its encoding and falls through to
    // AsciiOnly.
    if (ewmhReady && text.encoding == ewmh.UTF8_STRING) return bytes;
    if (text.encoding == XCB_ATOM_STRING) return Latin1ToUtf8(bytes);
    return AsciiOnly(bytes);
  }
};

CTopLevelWindows::CTopLevelWindows() : m_connection(std::make_unique<Connection>()) {}

// Defined here because unique_ptr needs the complete Connection type to delete it.
CTopLevelWindows::~CTopLevelWindows() = default;

bool CTopLevelWindows::IsConnected() const { return m_connection->Usable(); }

std::vector<std::uint32_t> CTopLevelWindows::List() {
  std::vector<std::uint32_t> windows;
  if (!IsConnected()) return windows;
  for (const xcb_window_t window : m_connection->Children(m_connection->root)) {
    xcb_window_t shown = window;
    // A window that carries WM_STATE itself has no frame around it and is listed as it is; so is
    // one with no client inside.
    if (!m_connection->HasWmState(window)) {
      const xcb_window_t client = m_connection->FindClient(window, kClientSearchDepth);
      if (client != XCB_NONE) shown = client;
    }
    windows.push_back(shown);
  }
  return windows;
}

unsigned int CTopLevelWindows::GetInfo(std::uint32_t window, TopLevelWindowInfo* info) {
  *info = TopLevelWindowInfo();
  if (!IsConnected()) return kNoDisplay;
  Connection& c = *m_connection;
  // All questions go out at once; the answers are collected afterwards.
  const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(c.xcb, window);
  const xcb_get_property_cookie_t classCookie = xcb_icccm_get_wm_class(c.xcb, window);
  const xcb_get_property_cookie_t nameCookie = xcb_icccm_get_wm_name(c.xcb, window);
  const xcb_get_property_cookie_t transientCookie = xcb_icccm_get_wm_transient_for(c.xcb, window);
  // These two cookies are real only when ewmhReady is true, so their replies are collected under
  // the same condition.
  xcb_get_property_cookie_t utf8NameCookie{};
  xcb_get_property_cookie_t pidCookie{};
  if (c.ewmhReady) {
    utf8NameCookie = xcb_ewmh_get_wm_name(&c.ewmh, window);
    pidCookie = xcb_ewmh_get_wm_pid(&c.ewmh, window);
  }

  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(c.xcb, attributesCookie, nullptr));

  xcb_icccm_get_wm_class_reply_t windowClass;
  if (xcb_icccm_get_wm_class_reply(c.xcb, classCookie, &windowClass, nullptr) != 0) {
    // The strings point into the reply, so they are copied before the wipe releases it.
    info->className = Latin1ToUtf8(windowClass.class_name != nullptr ? windowClass.class_name : "");
    xcb_icccm_get_wm_class_reply_wipe(&windowClass);
  }
  xcb_icccm_get_text_property_reply_t name;
  if (xcb_icccm_get_wm_name_reply(c.xcb, nameCookie, &name, nullptr) != 0) {
    // A first choice from WM_NAME, replaced below when _NET_WM_NAME answers.
    info->title = c.TextOf(name);
    xcb_icccm_get_text_property_reply_wipe(&name);
  }
  xcb_window_t transientFor = XCB_NONE;
  if (xcb_icccm_get_wm_transient_for_reply(c.xcb, transientCookie, &transientFor, nullptr) != 0)
    info->parent = transientFor;
  if (c.ewmhReady) {
    xcb_ewmh_get_utf8_strings_reply_t utf8Name;
    if (xcb_ewmh_get_wm_name_reply(&c.ewmh, utf8NameCookie, &utf8Name, nullptr) != 0) {
      info->title = FirstText(utf8Name.strings, utf8Name.strings_len);
      xcb_ewmh_get_utf8_strings_reply_wipe(&utf8Name);
    }
    std::uint32_t pid = 0;
    if (xcb_ewmh_get_wm_pid_reply(&c.ewmh, pidCookie, &pid, nullptr) != 0) info->processId = pid;
  }

  // Any property may be absent on a living window, so only the missing attributes reply counts as
  // a window gone. The test waits until here because an earlier return would leave the other
  // replies uncollected in the connection. Clearing *info drops whatever was read before the
  // window vanished.
  if (!attributes) {
    *info = TopLevelWindowInfo();
    return kWindowGone;
  }
  // A mapped window inside an unmapped frame is reported as unviewable, and so counts as not
  // visible.
  info->visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  return 0;
}
