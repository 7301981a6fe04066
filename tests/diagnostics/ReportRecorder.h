// What the diagnostics tests share: a callback that records every call of a report, and a
// source of fixed system values.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "diagnostics/CSystemDiagnosticsSource.h"
#include "diagnostics/DiagnosticsReport.h"

// Records statuses, lines and polls in order. Polls answer 0 until the line cancelAfterLine has
// been recorded, and 40 from then on, as the dialog does once the user has pressed Cancel.
class CReportRecorder {
 public:
  struct Event {
    unsigned long code;
    std::string text;
  };

  CBFXCallback Record() { return CBFXCallback{&Callback, reinterpret_cast<unsigned long>(this), m_data}; }

  std::vector<Event> events;
  std::string cancelAfterLine;

  // The lines alone, or the statuses alone.
  std::vector<std::string> Lines() const { return TextsOf(DIAG_LINE); }
  std::vector<std::string> Statuses() const { return TextsOf(DIAG_STATUS); }
  // One entry per call: "S:text", "L:text" (CR and LF written as \r and \n) or "P".
  std::vector<std::string> Transcript() const {
    std::vector<std::string> transcript;
    for (const Event& event : events) {
      if (event.code == DIAG_POLL) {
        transcript.push_back("P");
        continue;
      }
      std::string text = event.code == DIAG_STATUS ? "S:" : "L:";
      for (const char c : event.text) {
        if (c == '\r') {
          text += "\\r";
        } else if (c == '\n') {
          text += "\\n";
        } else {
          text += c;
        }
      }
      transcript.push_back(text);
    }
    return transcript;
  }

 private:
  std::vector<std::string> TextsOf(unsigned long code) const {
    std::vector<std::string> texts;
    for (const Event& event : events) {
      if (event.code == code) texts.push_back(event.text);
    }
    return texts;
  }

  static unsigned int Callback(unsigned long code, unsigned long value, unsigned long user, CVariantContainer* data) {
    auto* self = reinterpret_cast<CReportRecorder*>(user);
    EXPECT_EQ(data, self->m_data) << "the record's data is handed on unchanged";
    if (code == DIAG_POLL) {
      EXPECT_EQ(value, 0u);
      self->events.push_back(Event{code, std::string()});
      return self->m_cancelling ? 40 : 0;
    }
    const char* text = reinterpret_cast<const char*>(value);
    EXPECT_NE(text, nullptr);
    self->events.push_back(Event{code, text != nullptr ? text : "(null)"});
    if (code == DIAG_LINE && !self->cancelAfterLine.empty() && self->events.back().text == self->cancelAfterLine)
      self->m_cancelling = true;
    return 0;
  }

  bool m_cancelling = false;
  // Only its address matters: it must come back with every call.
  CVariantContainer* m_dataTarget = nullptr;
  CVariantContainer* const m_data = reinterpret_cast<CVariantContainer*>(&m_dataTarget);
};

// A file a fixed folder lists.
struct FixedFile {
  std::string path;
  std::uint32_t size;
  std::string version;
};

// A folder the fixed source lists instead of the file system.
struct FixedFolder {
  std::vector<FixedFile> files;
  unsigned int listingResult = 0;
};

// Fixed values for every part of the report. Folders, files, windows and the registry that the
// test has not fixed are the system's (a test uses a private registry).
class CFixedDiagnosticsSource : public CSystemDiagnosticsSource {
 public:
  CFixedDiagnosticsSource() {
    system.versionCode = 0x2003D;
    system.versionString = "Windows XP Professional";
    system.platformString = "Windows NT/2000/XP";
    system.windowsDir = "C:/WINDOWS/";
    system.systemDir = "C:/WINDOWS/system32/";
    system.profilesDir = "C:/Documents and Settings/";
    system.allUsersProfileDir = "C:/Documents and Settings/All Users/";
    system.allUsersDesktopDir = "C:/Documents and Settings/All Users/Desktop/";
    system.allUsersStartMenuDir = "C:/Documents and Settings/All Users/Start Menu/";
    system.allUsersAutostartDir = "C:/Documents and Settings/All Users/Start Menu/Programs/Startup/";
    system.versionRecordRead = true;
    system.versionRecord.platformId = 2;
    system.versionRecord.majorVersion = 5;
    system.versionRecord.minorVersion = 1;
    system.versionRecord.buildNumber = 0x0A280A28;
    system.versionRecord.csdVersion = "Service Pack 1";
    system.ipAddressWan = "62.1.2.3";
    system.ipAddressLan = "62.1.2.3";
    system.secureMemoryLocked = true;

    user.userName = "anna";
    user.isAdmin = 1;
    user.userDir = "";
    user.desktopDir = "C:/Documents and Settings/anna/Desktop/";
    user.startMenuDir = "C:/Documents and Settings/anna/Start Menu/";
    user.autostartDir = "C:/Documents and Settings/anna/Start Menu/Programs/Startup/";
    user.documentsDir = "C:/Documents and Settings/anna/My Documents/";
    user.applicationDataDir = "C:/Documents and Settings/anna/Application Data/";
    user.recentDocumentsDir = "C:/Documents and Settings/anna/Recent/";
    user.nethoodDir = "";

    visual = DiagVisualValues{1, 96, 96, 100, 100};

    program.exePath = "C:/Program Files/Corvella/Coffer.exe";
    program.exeIsFile = 1;
    program.exeDir = "C:/Program Files/Corvella/";
    program.exeFile = "Coffer.exe";
    program.modulePath = "C:/Program Files/Corvella/corvella.dll";
    program.moduleDir = "C:/Program Files/Corvella/";
    program.moduleFile = "corvella.dll";

    product.productId = "COFR6";
    product.appTitle = "Corvella Coffer 6";
    product.configPath = "Software/Corvella/Coffer/6";
    product.workingDir = "Corvella Coffer 6/";
    product.userApplicationDataDir = "C:/Documents and Settings/anna/Application Data/Corvella Coffer 6/";
    product.tempDir = "C:/TEMP/Corvella Coffer 6/";

    DiagDriveValues c;
    c.fileSystemName = "NTFS";
    c.label = "SYSTEM";
    c.fixed = 1;
    c.recycleDir = "C:/recycler/S-1-5-21-1-2-3-1000/";
    c.totalSpace = 40007729152.0;
    c.usedSpace = 30007729152.0;
    c.freeSpace = 10000000000.0;
    c.totalSpaceKB = 39069071;
    c.totalSpaceMB = 38153;
    c.usedSpaceKB = 29303446;
    c.usedSpaceMB = 28616;
    c.freeSpaceKB = 9765625;
    c.freeSpaceMB = 9536;
    drives["C:"] = c;
  }

  DiagSystemValues system;
  DiagUserValues user;
  DiagVisualValues visual;
  DiagProgramValues program;
  DiagProductValues product;
  std::map<std::string, DiagDriveValues> drives;
  std::map<std::string, FixedFolder> folders;
  std::vector<std::string> versionAsked;  // the files whose version the report asked for
  // Windows in list order; a window without entry in windowInfo cannot be read (code 1400).
  bool fixedWindows = true;
  std::vector<std::int32_t> windows;
  std::map<std::int32_t, DiagWindowInfo> windowInfo;
  std::time_t start = 1700000000;
  HWND visualWindow = reinterpret_cast<HWND>(1);

  // Each question for the time is answered a second later than the one before.
  std::time_t Now() override { return start + m_clockCalls++; }
  void UseUserLocale() override { std::setlocale(LC_ALL, "C"); }
  DiagSystemValues GetSystemValues() override { return system; }
  DiagUserValues GetUserValues() override { return user; }
  DiagVisualValues GetVisualValues(HWND window) override {
    visualWindow = window;
    return visual;
  }
  DiagProgramValues GetProgramValues() override { return program; }
  DiagProductValues GetProductValues() override { return product; }

  int IsDirectory(const char* folder) override {
    return folders.count(folder) != 0 ? 1 : CSystemDiagnosticsSource::IsDirectory(folder);
  }
  unsigned int ListFiles(const char* folder, bool recursive, const FileVisitor& visit) override {
    const auto found = folders.find(folder);
    if (found == folders.end()) return CSystemDiagnosticsSource::ListFiles(folder, recursive, visit);
    for (const FixedFile& file : found->second.files) {
      const unsigned int code = visit(file.path.c_str());
      if (code != 0) return code;
    }
    return found->second.listingResult;
  }
  std::uint32_t GetFileSize(const char* path) override {
    const FixedFile* file = Find(path);
    return file != nullptr ? file->size : CSystemDiagnosticsSource::GetFileSize(path);
  }
  CStr GetFileVersionString(const char* path) override {
    versionAsked.emplace_back(path);
    const FixedFile* file = Find(path);
    return file != nullptr ? CStr(file->version.c_str()) : CSystemDiagnosticsSource::GetFileVersionString(path);
  }

  int IsDevice(const char* drive) override { return drives.count(drive) != 0 ? 1 : 0; }
  DiagDriveValues GetDriveValues(const char* drive) override { return drives.at(drive); }

  std::vector<std::int32_t> ListTopLevelWindows() override {
    return fixedWindows ? windows : CSystemDiagnosticsSource::ListTopLevelWindows();
  }
  unsigned int GetWindowInformation(std::int32_t window, DiagWindowInfo* info) override {
    if (!fixedWindows) return CSystemDiagnosticsSource::GetWindowInformation(window, info);
    const auto found = windowInfo.find(window);
    if (found == windowInfo.end()) return 1400;
    *info = found->second;
    return 0;
  }

 private:
  const FixedFile* Find(const char* path) const {
    for (const auto& folder : folders) {
      for (const FixedFile& file : folder.second.files) {
        if (file.path == path) return &file;
      }
    }
    return nullptr;
  }

  int m_clockCalls = 0;
};
