/*
 * Builds windows on a private X server and checks, line by line, what the diagnostics report says
 * about them. WindowMaker acts as a separate X client that creates the windows, while the report
 * looks at the same display through DISPLAY. The fixed source answers the rest of the report but
 * passes window questions on to the system source. Each step depends on the one before: the
 * display is set, the windows are made and synced, and then the report runs.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/ReportRecorder.h"
#include "platform/CTopLevelWindows.h"
#include "platform/DetachedProcess.h"
#include "support/ChildProcess.h"
#include "support/PrivateRegistry.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"

namespace {

// The window parts of a report: from the file browser list up to the registry.
std::vector<std::string> WindowParts(const std::vector<std::string>& lines) {
  // Without the first heading both iterators are at the end and the result is empty; without
  // "[Registry]" everything after the first heading is returned, so a comparison shows the surplus
  // lines.
  const auto begin = std::find(lines.begin(), lines.end(), "[Explorer Enumeration]");
  const auto end = std::find(begin, lines.end(), "[Registry]");
  return std::vector<std::string>(begin, end);
}

std::vector<std::string> ReportWindowParts() {
  CFixedDiagnosticsSource source;
  // Clearing fixedWindows sends both the window list and the details of each window to
  // CSystemDiagnosticsSource.
  source.fixedWindows = false;
  CReportRecorder recorder;
  // The callback carries the recorder's address, so the recorder has to outlive the run.
  const CBFXCallback callback = recorder.Record();
  EXPECT_EQ(RunDiagnostics(&callback, nullptr, source), 0u);
  return WindowParts(recorder.Lines());
}

TEST(WindowEnumeration, WithoutDisplayThereAreNoWindows) {
  PrivateRegistry registry;
  ScopedEnvironment noDisplay("DISPLAY", nullptr);
  // Both headings and their blank lines stay even with nothing to list, and the report still
  // returns 0.
  const std::vector<std::string> expected = {
      "[Explorer Enumeration]", "", "", "[Window Handle Enumeration]", "Window handle count = 0", "", ""};
  EXPECT_EQ(ReportWindowParts(), expected);
}

// Owns one X connection. The server drops a client's windows when its connection closes, so the
// maker must live until the report has been taken.
class WindowMaker {
 public:
  explicit WindowMaker(const std::string& display) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
  }
  ~WindowMaker() { xcb_disconnect(m_connection); }
  WindowMaker(const WindowMaker&) = delete;
  WindowMaker& operator=(const WindowMaker&) = delete;

  bool Connected() const { return xcb_connection_has_error(m_connection) == 0; }

  // XCB_NONE as parent means a top-level window under the root. An unmapped window exists but is
  // reported with IsWindowVisible = FALSE.
  xcb_window_t Create(xcb_window_t parent, bool mapped) {
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent == XCB_NONE ? m_root : parent, 0, 0, 100,
                      50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (mapped) xcb_map_window(m_connection, window);
    return window;
  }
  // Format 8 counts bytes, and the length comes from size(), so text with embedded zero bytes
  // arrives whole.
  void SetText(xcb_window_t window, const char* property, const char* type, const std::string& text) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                        static_cast<std::uint32_t>(text.size()), text.data());
  }
  // Format 32 counts items, not bytes: {1, 0} is sent with length 2.
  void SetNumbers(xcb_window_t window, const char* property, const char* type, std::vector<std::uint32_t> numbers) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 32,
                        static_cast<std::uint32_t>(numbers.size()), numbers.data());
  }
  void Destroy(xcb_window_t window) { xcb_destroy_window(m_connection, window); }
  // Returns once the server has carried out everything sent before.
  void Sync() {
    // The server handles one client's requests in order, so a reply to this harmless question
    // proves the earlier ones are done. The report uses another connection and could otherwise
    // miss windows still in the buffer.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  }

 private:
  xcb_atom_t Atom(const char* name) {
    // The 0 asks the server to create an atom it does not know yet, as can happen on a fresh
    // server.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  xcb_connection_t* m_connection;
  xcb_window_t m_root;
};

TEST(WindowEnumeration, TopLevelWindowsOfTheDisplayWithWhatTheyTell) {
  PrivateXServer display;
  if (display.Display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) could be started";
  PrivateRegistry registry;
  ScopedEnvironment useDisplay("DISPLAY", display.Display());
  WindowMaker maker(display.Display());
  ASSERT_TRUE(maker.Connected());

  // A file browser window that names its process, in UTF-8.
  const xcb_window_t browser = maker.Create(XCB_NONE, true);
  // The literal is split because a hex escape takes every hex digit that follows: "\xBCber" would
  // swallow the b and the e.
  maker.SetText(browser, "_NET_WM_NAME", "UTF8_STRING", "\xC3\x84rger \xC3\xBC" "ber Fenster");
  // WM_CLASS holds two zero-terminated strings, 9 + 14 = 23 bytes; the explicit length keeps the
  // zeros. The report shows the second string.
  maker.SetText(browser, "WM_CLASS", "STRING", std::string("explorer\0CabinetWClass\0", 23));
  maker.SetNumbers(browser, "_NET_WM_PID", "CARDINAL", {4242});
  // A hidden tool window belonging to it, titled in Latin-1 with a line break.
  const xcb_window_t tool = maker.Create(XCB_NONE, false);
  maker.SetText(tool, "WM_NAME", "STRING", "caf\xE9\nbar");
  maker.SetText(tool, "WM_CLASS", "STRING", std::string("tool\0Tool\0", 10));
  // Comes back in the report as the tool window's hWndParent.
  maker.SetNumbers(tool, "WM_TRANSIENT_FOR", "WINDOW", {browser});
  // A window manager's frame around an application window: the application window is listed.
  const xcb_window_t frame = maker.Create(XCB_NONE, true);
  const xcb_window_t decoration = maker.Create(frame, true);
  const xcb_window_t inner = maker.Create(decoration, true);
  // WM_STATE is the mark a window manager puts on a client window. Here it sits two levels below
  // the frame, and the report must list this window instead of the frame.
  maker.SetNumbers(inner, "WM_STATE", "WM_STATE", {1, 0});
  maker.SetText(inner, "_NET_WM_NAME", "UTF8_STRING", "Inner");
  maker.SetText(inner, "WM_CLASS", "STRING", std::string("inner\0Inner\0", 12));
  maker.Sync();

  const std::string b = std::to_string(browser);
  // Five windows were created but three count: the frame and its decoration are left out. In the
  // tool's title the Latin-1 byte E9 becomes the UTF-8 pair C3 A9 and the line break becomes "?".
  // A window without _NET_WM_PID reports process 0.
  const std::vector<std::string> expected = {
      "[Explorer Enumeration]", "", "[Explorer #1]", "Window Title = \"\xC3\x84rger \xC3\xBC" "ber Fenster\"", "", "",
      "[Window Handle Enumeration]", "Window handle count = 3", "",
      "[Window Handle #0]", "hWnd = " + b, "Window Title = \"\xC3\x84rger \xC3\xBC" "ber Fenster\"",
      "Window Class Name = \"CabinetWClass\"", "hWndParent = 0", "ProcessID = 4242", "ThreadID = 0",
      "IsWindowVisible = TRUE", "",
      "[Window Handle #1]", "hWnd = " + std::to_string(tool), "Window Title = \"caf\xC3\xA9?bar\"",
      "Window Class Name = \"Tool\"", "hWndParent = " + b, "ProcessID = 0", "ThreadID = 0",
      "IsWindowVisible = FALSE", "",
      "[Window Handle #2]", "hWnd = " + std::to_string(inner), "Window Title = \"Inner\"",
      "Window Class Name = \"Inner\"", "hWndParent = 0", "ProcessID = 0", "ThreadID = 0", "IsWindowVisible = TRUE",
      "", ""};
  EXPECT_EQ(ReportWindowParts(), expected);

  CTopLevelWindows windows;
  // The window vanishes after CTopLevelWindows was set up, as can happen in the middle of a
  // listing. The query must say so, and the same object must still answer for the browser
  // afterwards.
  maker.Destroy(tool);
  maker.Sync();
  TopLevelWindowInfo info;
  EXPECT_EQ(windows.GetInfo(tool, &info), CTopLevelWindows::kWindowGone);
  EXPECT_EQ(windows.GetInfo(browser, &info), 0u);
  EXPECT_EQ(info.className, "CabinetWClass");
}

}  // namespace
