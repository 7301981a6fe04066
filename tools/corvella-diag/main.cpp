// corvella-diag: the diagnostics report from the command line.
//
//   corvella-diag [-o FILE]
//
// Writes the report to standard output, or to FILE (a new file readable by the user only, put
// in FILE's place when complete; the settings are only read), with lines ending in CR LF as the report
// files the products save; what the report is doing goes to standard error. Ctrl-C stops the
// report at its next step, which then ends with "Report canceled by user.". Exit code 0 when
// the report is complete, 40 when it was stopped, 1 when it could not be written, 2 for wrong
// arguments.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "corvella/Status.h"
#include "diagnostics/DiagnosticsReport.h"
#include "foundation/CReplacementFile.h"
#include "platform/RegistryStore.h"
#include "platform/CTopLevelWindows.h"

namespace {

constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: corvella-diag [-o FILE]\n"
    "Writes the diagnostics report about this computer, the user's folders, the drives, the open\n"
    "windows and the settings of the products, for the vendor's customer service.\n"
    "\n"
    "  -o, --output FILE   write the report to FILE (created readable by you only) instead of\n"
    "                      standard output\n"
    "  -h, --help          show this help\n"
    "\n"
    "Progress goes to standard error. Ctrl-C stops the report; what was written so far stays,\n"
    "ending with \"Report canceled by user.\".\n"
    "Exit status: 0 complete, 40 stopped with Ctrl-C, 1 the report could not be written,\n"
    "2 wrong arguments.\n";

volatile sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

struct Options {
  bool help = false;
  std::string output;  // empty: standard output
};

// The options, or nothing after printing what is wrong.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  bool outputGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::string file;
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      continue;
    }
    if (argument == "-o" || argument == "--output") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvella-diag: %s needs a file name\n", argument.c_str());
        return std::nullopt;
      }
      file = argv[++i];
    } else if (argument.rfind("--output=", 0) == 0) {
      file = argument.substr(9);
    } else {
      std::fprintf(stderr, "corvella-diag: unknown argument \"%s\"\n", argument.c_str());
      return std::nullopt;
    }
    if (outputGiven) {
      std::fprintf(stderr, "corvella-diag: only one output file can be given\n");
      return std::nullopt;
    }
    if (file.empty()) {
      std::fprintf(stderr, "corvella-diag: the output file name is empty\n");
      return std::nullopt;
    }
    outputGiven = true;
    options.output = file;
  }
  return options;
}

struct Destination {
  std::FILE* file;
  int error = 0;  // errno of the first failed write
};

unsigned int ReportCallback(unsigned long code, unsigned long value, unsigned long user, CVariantContainer*) {
  auto* destination = reinterpret_cast<Destination*>(user);
  const char* text = reinterpret_cast<const char*>(value);
  if (code == DIAG_LINE && destination->error == 0) {
    if (std::fputs(text, destination->file) == EOF || std::fputs("\r\n", destination->file) == EOF)
      destination->error = errno != 0 ? errno : EIO;
  } else if (code == DIAG_STATUS) {
    std::fprintf(stderr, "%s\n", text);
  }
  return g_interrupted != 0 || destination->error != 0 ? RESULT_CANCELLED : RESULT_OK;
}

// The dialog scaling and screen resolution of the report come from Qt's screen; without a
// display nothing is there to ask, and the report shows the standard values.
std::unique_ptr<QApplication> ApplicationForTheScreen(int& argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    if (!CTopLevelWindows().IsConnected()) return nullptr;
    // The display answered; the X11 platform is the one known to be there.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  return std::make_unique<QApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::fputs("usage: corvella-diag [-o FILE]\nTry \"corvella-diag --help\" for more.\n", stderr);
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  Destination destination{stdout};
  // The report names the user's files and accounts: it is for the user to pass on. It goes to a
  // new file of its own beside the output, which replaces what the name stood for (a file of
  // other permissions, a symbolic link to elsewhere) only once the report is complete.
  CReplacementFile output;
  if (!options->output.empty()) {
    int fd = -1;
    if (output.Create(options->output, 0600)) fd = ::dup(output.Fd());
    destination.file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (destination.file == nullptr) {
      std::fprintf(stderr, "corvella-diag: cannot write \"%s\": %s\n", options->output.c_str(), std::strerror(errno));
      if (fd >= 0) ::close(fd);
      return kExitWriteFailed;
    }
  }
  // The report only reads the settings: no hive is created or changed for it.
  CRegistryStore::Process().SetReadOnly(true);

  // The handler only sets the flag the report's next step reads. A second Ctrl-C ends the
  // program at once, for a step that hangs (a network drive that does not answer).
  struct sigaction interrupt = {};
  interrupt.sa_handler = &OnInterrupt;
  interrupt.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&interrupt.sa_mask);
  ::sigaction(SIGINT, &interrupt, nullptr);
  // A reader that goes away (corvella-diag | head) shows as a failed write, not a killed program.
  ::signal(SIGPIPE, SIG_IGN);

  const std::unique_ptr<QApplication> application = ApplicationForTheScreen(argc, argv);
  const CBFXCallback callback{&ReportCallback, reinterpret_cast<unsigned long>(&destination), nullptr};
  const unsigned int result = RunDiagnostics(&callback, nullptr);

  if (std::fflush(destination.file) != 0 && destination.error == 0) destination.error = errno;
  if (destination.file != stdout && std::fclose(destination.file) != 0 && destination.error == 0)
    destination.error = errno;
  if (!options->output.empty() && destination.error == 0 && !output.Commit()) destination.error = errno;
  if (destination.error != 0) {
    std::fprintf(stderr, "corvella-diag: cannot write the report to %s: %s\n",
                 options->output.empty() ? "standard output" : ("\"" + options->output + "\"").c_str(),
                 std::strerror(destination.error));
    return kExitWriteFailed;
  }
  if (result == RESULT_CANCELLED) return RESULT_CANCELLED;
  if (result != RESULT_OK) {
    std::fprintf(stderr, "corvella-diag: the report could not be completed (error %u)\n", result);
    return kExitWriteFailed;
  }
  return 0;
}
