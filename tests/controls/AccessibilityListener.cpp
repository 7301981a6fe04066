// Helper process of the accessibility tests: an assistive technology on a private bus. It waits
// for the bus launcher on the session bus of $DBUS_SESSION_BUS_ADDRESS, asks it for the
// accessibility bus, announces a screen reader, registers for every object, window and focus
// event there and prints "ready <bus address>" once the registry knows it listens. From then on it prints one line per
// event: "<type>|<detail1>|<detail2>|<text it carries>" (line breaks in the text become spaces).
//
// It exits 0 after an event whose text is the end marker given as its argument; 3 when the
// launcher or the bus cannot be reached, 4 when nothing ended it within the time-out.
//
// With --applications instead it prints "applications <count>", the number of programs the
// registry lists, and exits 0 (3 as above).
#include <atspi/atspi.h>
#include <gio/gio.h>

#include <cstdio>
#include <string>

#ifdef CORVELLA_SANITIZE
// GLib's type system and libatspi's caches live until the process ends by design.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libatspi.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libdbus-1.so\n";
}
#endif

namespace {

constexpr guint kTimeoutSeconds = 60;
constexpr const char* kEventKinds[] = {"object:", "window:", "focus:"};

struct Listener {
  std::string endMarker;
  int exitCode = 4;
};

Listener g_listener;

std::string EventText(const AtspiEvent* event) {
  const GValue* data = &event->any_data;
  if (!G_IS_VALUE(data)) return {};
  if (G_VALUE_HOLDS_STRING(data)) return g_value_get_string(data) != nullptr ? g_value_get_string(data) : "";
  if (G_VALUE_HOLDS_DOUBLE(data)) return std::to_string(g_value_get_double(data));
  return {};
}

void OnEvent(AtspiEvent* event, void*) {
  std::string text = EventText(event);
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  std::printf("%s|%d|%d|%s\n", event->type, event->detail1, event->detail2, text.c_str());
  std::fflush(stdout);
  if (text == g_listener.endMarker) {
    g_listener.exitCode = 0;
    atspi_event_quit();
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// The accessibility bus's address from the launcher, once it owns its name; empty on failure.
std::string AccessibilityBusAddress() {
  GError* error = nullptr;
  GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (session == nullptr) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    g_error_free(error);
    return {};
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  bool owned = false;
  struct Wait {
    GMainLoop* loop;
    bool* owned;
  } wait{loop, &owned};
  const guint watch = g_bus_watch_name_on_connection(
      session, "org.a11y.Bus", G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        *w->owned = true;
        g_main_loop_quit(w->loop);
      },
      nullptr, &wait, nullptr);
  const guint timeout = g_timeout_add_seconds(
      kTimeoutSeconds, [](gpointer data) { g_main_loop_quit(static_cast<GMainLoop*>(data)); return G_SOURCE_REMOVE; },
      loop);
  g_main_loop_run(loop);
  g_bus_unwatch_name(watch);
  if (owned) g_source_remove(timeout);
  g_main_loop_unref(loop);

  std::string address;
  if (owned) {
    GVariant* reply = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                  nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  kTimeoutSeconds * 1000, nullptr, &error);
    if (reply != nullptr) {
      const gchar* text = nullptr;
      g_variant_get(reply, "(&s)", &text);
      address = text;
      g_variant_unref(reply);
      // What a screen reader says when it starts: applications that wait for one come up now.
      GVariant* set = g_dbus_connection_call_sync(
          session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
          g_variant_new("(ssv)", "org.a11y.Status", "ScreenReaderEnabled", g_variant_new_boolean(TRUE)), nullptr,
          G_DBUS_CALL_FLAGS_NO_AUTO_START, kTimeoutSeconds * 1000, nullptr, &error);
      if (set != nullptr) {
        g_variant_unref(set);
      } else {
        std::fprintf(stderr, "cannot announce a screen reader: %s\n", error->message);
        g_error_free(error);
        address.clear();
      }
    } else {
      std::fprintf(stderr, "no accessibility bus: %s\n", error->message);
      g_error_free(error);
    }
  } else {
    std::fprintf(stderr, "the bus launcher did not appear\n");
  }
  g_object_unref(session);
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s END_MARKER | --applications\n", argv[0]);
    return 2;
  }
  const std::string address = AccessibilityBusAddress();
  if (address.empty()) return 3;
  // libatspi takes the bus from here rather than asking the launcher again.
  g_setenv("AT_SPI_BUS_ADDRESS", address.c_str(), TRUE);
  if (atspi_init() > 1) return 3;

  if (std::string(argv[1]) == "--applications") {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    g_object_unref(desktop);
    if (error != nullptr) {
      std::fprintf(stderr, "no application list: %s\n", error->message);
      g_error_free(error);
      return 3;
    }
    std::printf("applications %d\n", count);
    atspi_exit();
    return 0;
  }

  g_listener.endMarker = argv[1];

  AtspiEventListener* listener = atspi_event_listener_new(&OnEvent, nullptr, nullptr);
  for (const char* kind : kEventKinds) {
    GError* error = nullptr;
    if (!atspi_event_listener_register(listener, kind, &error)) {
      std::fprintf(stderr, "cannot listen to %s: %s\n", kind, error != nullptr ? error->message : "");
      if (error != nullptr) g_error_free(error);
      return 3;
    }
  }
  std::printf("ready %s\n", address.c_str());
  std::fflush(stdout);

  g_timeout_add_seconds(kTimeoutSeconds, [](gpointer) { atspi_event_quit(); return G_SOURCE_REMOVE; }, nullptr);
  atspi_event_main();
  g_object_unref(listener);
  atspi_exit();
  return g_listener.exitCode;
}
