// Proof that a typed password lives in secure memory only: while a password dialog is open,
// no readable memory of the process outside the secure heap holds it (in UTF-8 or UTF-16);
// once the dialog has closed and its result is released, no memory holds it at all. The same
// scan finds the copies a plain QLineEdit leaves behind, so the proof can fail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstring>
#include <functional>
#include <random>

#include "ProcessMemoryScan.h"
#include "corvella/CStr.h"
#include "corvella/Passwords.h"
#include "corvella/SecureMemory.h"
#include "corvella/StandardDialogs.h"
#include "dialogs/DialogChecks.h"
#include "framework/WinDefs.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"

namespace {

// A password made up for one run (so that no copy of it sits in the program's data, and one
// run's leftovers never match the next), with its UTF-8 and UTF-16 forms in secure memory.
// Every character is one UTF-16 unit; one of them lies beyond ASCII, so the two forms differ
// in more than zero bytes.
class DistinctivePassword {
 public:
  static constexpr int kCharacters = 18;

  DistinctivePassword() {
    static const char16_t kAlphabet[] = u"ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789#%+";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, sizeof(kAlphabet) / sizeof(char16_t) - 2);
    m_utf16 = static_cast<char16_t*>(SecureAlloc(kCharacters * sizeof(char16_t)));
    m_utf8 = static_cast<char*>(SecureAlloc(kCharacters * 2 + 1));
    for (int i = 0; i < kCharacters; ++i) m_utf16[i] = i == kCharacters / 2 ? u'\u00E9' : kAlphabet[pick(random)];
    int bytes = 0;
    for (int i = 0; i < kCharacters; ++i) {
      const char16_t c = m_utf16[i];
      if (c < 0x80) {
        m_utf8[bytes++] = static_cast<char>(c);
      } else {
        m_utf8[bytes++] = static_cast<char>(0xC0 | (c >> 6));
        m_utf8[bytes++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    m_utf8[bytes] = '\0';
    m_utf8Bytes = static_cast<std::size_t>(bytes);
  }
  ~DistinctivePassword() {
    std::memset(m_utf16, 0, kCharacters * sizeof(char16_t));
    std::memset(m_utf8, 0, m_utf8Bytes);
    SecureFree(m_utf16);
    SecureFree(m_utf8);
  }
  DistinctivePassword(const DistinctivePassword&) = delete;
  DistinctivePassword& operator=(const DistinctivePassword&) = delete;

  // Key events, one a character, each carrying only its own character.
  void TypeInto(QWidget* target) const {
    target->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < kCharacters; ++i) {
      const QChar c(m_utf16[i]);
      const int key = c.unicode() < 0x80 && c.isLetterOrNumber() ? c.toUpper().unicode() : static_cast<int>(Qt::Key_unknown);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &release);
    }
  }

  bool Equals(const CStr& text) const {
    return static_cast<std::size_t>(text.GetLength()) == m_utf8Bytes &&
           std::memcmp(static_cast<const char*>(text), m_utf8, m_utf8Bytes) == 0;
  }

  ScanHits Scan() const {
    const MemoryRange utf8{m_utf8, m_utf8Bytes};
    const MemoryRange utf16{m_utf16, kCharacters * sizeof(char16_t)};
    return ScanProcessMemory({utf8, utf16}, {utf8, utf16});
  }

 private:
  char16_t* m_utf16 = nullptr;
  char* m_utf8 = nullptr;
  std::size_t m_utf8Bytes = 0;
};

struct PasswordDialog {
  const char* name;
  int templateId;
  std::vector<int> fields;
  std::function<CStr()> run;
};

TEST(PasswordHeapScanTest, TypedPasswordsLiveInSecureMemoryOnly) {
  PrivateRegistry registry;
  const DistinctivePassword password;
  ASSERT_EQ(password.Scan().Total(), 0) << "made up just now, the password is nowhere yet";
  const PasswordDialog dialogs[] = {
      {"password", 202, {201}, [] { return Corvella_GetPasswordDlg(nullptr, nullptr); }},
      {"new password", 201, {2020, 204}, [] { return Corvella_SetPasswordDlg(nullptr, nullptr); }},
      {"text entry with a password character", 2026, {2055},
       [] { return Corvella_GetTextDlg(nullptr, "Password:", nullptr, '*'); }},
  };
  for (const PasswordDialog& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    DialogDriver driver;
    driver.WaitForModal(DialogOf(dialog.templateId))
        .Do([&](DriverWindow& w) {
          for (int field : dialog.fields) password.TypeInto(w.Control(field));
        })
        .Do([&](DriverWindow&) {
          const ScanHits open = password.Scan();
          EXPECT_EQ(open.outsideSecureHeap, 0) << "a copy of the password outside secure memory";
          EXPECT_GE(open.insideSecureHeap, 1) << "the scan sees the fields' own text";
        })
        .Click(IDOK)
        .WaitForClose();
    {
      const CStr result = dialog.run();
      EXPECT_TRUE(password.Equals(result));
    }
    EXPECT_TRUE(driver.Finished());
    const ScanHits closed = password.Scan();
    EXPECT_EQ(closed.Total(), 0) << "the password outlived its dialog and its result";
  }

  // What a QLineEdit in password echo mode leaves behind; last, since it stays there.
  {
    QLineEdit plain;
    plain.setEchoMode(QLineEdit::Password);
    password.TypeInto(&plain);
    EXPECT_GE(password.Scan().outsideSecureHeap, 1) << "the scan cannot see a plain copy";
  }
}

}  // namespace
