// The top-level windows of the X11 display, as a list of window handles and what can be read
// about each.
//
// The list is the children of the display's root window in stacking order, bottom first. A
// window manager puts each application window into a frame of its own; such a frame stands for
// the application window inside it (the one carrying WM_STATE), so its title, class and process
// are the application's. Without an X11 display ($DISPLAY unset, or no server answering) the
// list is empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a top-level window tells about itself. Texts are UTF-8.
struct TopLevelWindowInfo {
  std::string title;      // _NET_WM_NAME, else WM_NAME
  std::string className;  // the class part of WM_CLASS
  std::uint32_t parent = 0;     // WM_TRANSIENT_FOR: the window it belongs to, 0 for none
  std::uint32_t processId = 0;  // _NET_WM_PID, 0 when the window does not name its process
  std::uint32_t threadId = 0;   // the display does not record threads: always 0
  bool visible = false;         // mapped, and every window above it too
};

class CTopLevelWindows {
 public:
  // Codes of GetInfo.
  static constexpr unsigned int kNoDisplay = 1;      // no connection to a display
  static constexpr unsigned int kWindowGone = 1400;  // the window no longer exists

  // Connects to the display named by $DISPLAY.
  CTopLevelWindows();
  ~CTopLevelWindows();
  CTopLevelWindows(const CTopLevelWindows&) = delete;
  CTopLevelWindows& operator=(const CTopLevelWindows&) = delete;

  bool IsConnected() const;
  // The top-level windows, bottom of the stacking order first; each frame of the window manager
  // is replaced by the application window inside it. Empty without a display.
  std::vector<std::uint32_t> List();
  // Fills *info for window: 0 on success, kNoDisplay or kWindowGone otherwise.
  unsigned int GetInfo(std::uint32_t window, TopLevelWindowInfo* info);

 private:
  struct Connection;
  std::unique_ptr<Connection> m_connection;
};
