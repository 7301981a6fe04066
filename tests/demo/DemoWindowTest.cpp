// The demo program on a desktop: its window opens once, inside the screen, and files land in a
// folder only when one is asked for.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <QString>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PrivateXServer.h"
#include "support/TestEnvironment.h"

#ifdef CORVELLA_DEMO_TOOL

namespace {

namespace fs = std::filesystem;

constexpr const char* kShowing = "Showing the window at ";

// What the X server saw of the demo's top-level windows: the geometry of each window whenever it
// was on screen (when it was mapped and whenever it was moved or resized while mapped).
class TopLevelWatch {
 public:
  explicit TopLevelWatch(const std::string& display) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection) != 0) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
  }
  ~TopLevelWatch() { xcb_disconnect(m_connection); }
  TopLevelWatch(const TopLevelWatch&) = delete;
  TopLevelWatch& operator=(const TopLevelWatch&) = delete;

  bool Connected() const { return !m_screen.isEmpty(); }
  int Descriptor() const { return xcb_get_file_descriptor(m_connection); }
  const QRect& Screen() const { return m_screen; }
  const std::vector<QRect>& Shown() const { return m_shown; }

  void Take() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      switch (event->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
          m_windows[created->window] = {QRect(created->x, created->y, created->width, created->height), false};
          break;
        }
        case XCB_CONFIGURE_NOTIFY: {
          const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
          Window& window = m_windows[configured->window];
          window.geometry = QRect(configured->x, configured->y, configured->width, configured->height);
          if (window.mapped) m_shown.push_back(window.geometry);
          break;
        }
        case XCB_MAP_NOTIFY: {
          Window& window = m_windows[reinterpret_cast<xcb_map_notify_event_t*>(event)->window];
          window.mapped = true;
          m_shown.push_back(window.geometry);
          break;
        }
        case XCB_UNMAP_NOTIFY:
          m_windows[reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window].mapped = false;
          break;
        default:
          break;
      }
      std::free(event);
    }
  }

 private:
  struct Window {
    QRect geometry;
    bool mapped = false;
  };
  xcb_connection_t* m_connection = nullptr;
  QRect m_screen;
  std::map<xcb_window_t, Window> m_windows;
  std::vector<QRect> m_shown;
};

struct DemoRun {
  std::string printed;
  bool showed = false;
};

// Starts the demo on display in folder, watches the screen until the demo says its window is
// shown and a moment longer (or a minute has gone by), then ends it.
DemoRun RunUntilShown(const std::string& display, const fs::path& folder, std::vector<std::string> arguments,
                      TopLevelWatch& watch) {
  DemoRun run;
  arguments.insert(arguments.begin(), CORVELLA_DEMO_TOOL);
  int output = -1;
  const std::string errors = (folder / "errors.txt").string();
  const pid_t pid = StartProgram(arguments, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display}, &output, errors.c_str(),
                                 nullptr, folder.c_str());
  if (pid <= 0) return run;
  using Clock = std::chrono::steady_clock;
  Clock::time_point end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    pollfd fds[2] = {{output, POLLIN, 0}, {watch.Descriptor(), POLLIN, 0}};
    poll(fds, 2, 50);
    watch.Take();
    if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) continue;
    char buffer[4096];
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got <= 0) break;
    run.printed.append(buffer, static_cast<std::size_t>(got));
    if (!run.showed && run.printed.find(kShowing) != std::string::npos) {
      run.showed = true;
      end = Clock::now() + std::chrono::milliseconds(700);
    }
  }
  watch.Take();
  kill(pid, SIGTERM);
  close(output);
  WaitExitCode(pid);
  return run;
}

// The size the demo says its window opened at.
QSize PrintedSize(const std::string& printed) {
  const std::size_t at = printed.find(kShowing);
  if (at == std::string::npos) return {};
  int width = 0;
  int height = 0;
  if (std::sscanf(printed.c_str() + at + std::strlen(kShowing), "%dx%d", &width, &height) != 2) return {};
  return {width, height};
}

}  // namespace

TEST(DemoWindowTest, OpensOnceInsideTheScreenAndWritesFilesOnlyWhereAsked) {
  struct Case {
    const char* screen;
    bool out;
    bool fitsWhole;  // the screen is large enough for the window at the size of its pictures
  };
  const Case cases[] = {
      {"1280x800x24", false, false},
      {"1280x800x24", true, false},
      {"3200x2000x24", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + (c.out ? " --out" : ""));
    PrivateXServer server(c.screen);
    ASSERT_FALSE(server.Display().empty());
    TopLevelWatch watch(server.Display());
    ASSERT_TRUE(watch.Connected());
    const fs::path folder = fs::path(TestHome()) / "demo-desktop";
    fs::remove_all(folder);
    fs::create_directories(folder / "work");
    const fs::path pictures = folder / "pictures";
    std::vector<std::string> arguments;
    if (c.out) arguments = {"--out", pictures.string()};

    const DemoRun run = RunUntilShown(server.Display(), folder / "work", arguments, watch);
    ASSERT_TRUE(run.showed) << run.printed;

    // Every size the window was ever shown at lies inside the screen, with room for a frame.
    const QRect screen = watch.Screen();
    ASSERT_FALSE(watch.Shown().empty());
    for (const QRect& shown : watch.Shown()) {
      EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
      EXPECT_LE(shown.height(), screen.height() * 9 / 10);
    }
    const QSize opened = PrintedSize(run.printed);
    EXPECT_EQ(watch.Shown().back().size(), opened);

    // Nothing is written where the demo was started; with --out the pictures are there.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "work"))
      if (entry.path().filename() != "errors.txt") left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(fs::exists(pictures), c.out);
    if (!c.out) continue;
    const QImage tab(QString::fromStdString((pictures / "tab-dialogs.png").string()));
    ASSERT_FALSE(tab.isNull());
    // The pictures show the window whole, whatever the screen; a screen that holds it whole
    // shows it at that size, a smaller one at less.
    if (c.fitsWhole) EXPECT_EQ(opened, tab.size());
    else EXPECT_LT(opened.height(), tab.height());
  }
}

#endif
