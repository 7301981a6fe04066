/*
 * Pins down the string class: its buffers, editing, searching and formatting, and the wiping of
 * its characters before memory is given back. Wiping is seen through an observer on the
 * process-wide secure heap, which looks at a block while it is being released. Locking is read
 * from the process's entries under /proc. Many cases tell a string without a buffer from an empty
 * one with a buffer, as the two compare equal but differ under assignment.
 */
#include "corvella/CStr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "corvella/SecureMemory.h"
#include "platform/SecureHeap.h"

namespace {

// Records what a given block held at the moment it went back to the allocator.
class ReleaseWatch {
 public:
  // The heap is given this object's address, so the watch must stay in place until its destructor
  // unregisters it. Create it after the string has its buffer and before the action that releases
  // it. It also replaces the observer set before, so two watches cannot overlap.
  explicit ReleaseWatch(const char* block, std::size_t bytes) : m_block(block), m_bytes(bytes) {
    CSecureHeap::Process().SetFreeObserver(&ReleaseWatch::Observe, this);
  }
  ~ReleaseWatch() { CSecureHeap::Process().SetFreeObserver(nullptr, nullptr); }
  bool Released() const { return m_released; }
  const std::string& Content() const { return m_content; }

 private:
  static void Observe(const void* block, std::size_t, void* user) {
    auto* self = static_cast<ReleaseWatch*>(user);
    // The observer hears about other blocks of the heap as well, so all but the watched one are
    // passed over.
    if (block != self->m_block) return;
    self->m_released = true;
    // The bytes are copied during the callback because the block may not be read once it is
    // released. Giving the length explicitly keeps zero bytes, which a C string copy would stop
    // at.
    self->m_content.assign(static_cast<const char*>(block), self->m_bytes);
  }
  const char* m_block;
  std::size_t m_bytes;
  bool m_released = false;
  std::string m_content;
};

TEST(CStr, DestroyingAndEmptyingWipeTheCharactersBeforeRelease) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroy" : "Empty");
    auto* text = new CStr("correct horse battery");
    const char* buffer = *text;
    // 21 is the length of the text without its terminator. The pointer serves afterwards only as
    // an address to compare, never to read from.
    ReleaseWatch watch(buffer, 21);
    if (destroy) {
      delete text;
    } else {
      text->Empty();
      EXPECT_EQ(static_cast<const char*>(*text), nullptr);
      text->Empty();  // emptying twice is harmless
      delete text;
    }
    ASSERT_TRUE(watch.Released());
    EXPECT_EQ(watch.Content(), std::string(21, '\0'));
  }
}

TEST(CStr, ReassignmentWipesTheOldValue) {
  CStr text("hunter2");
  // The new value goes into another block, so the seven characters of the old one must be zero
  // when its block is released.
  ReleaseWatch watch(text, 7);
  text = "other";
  ASSERT_TRUE(watch.Released());
  EXPECT_EQ(watch.Content(), std::string(7, '\0'));
}

// Locked pages of the mapping that holds address, from /proc/self/smaps (in kB).
long LockedKilobytesAround(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  const auto target = reinterpret_cast<std::uintptr_t>(address);
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    // A mapping's header starts with a hexadecimal range such as 7f00-7f80, and the attribute
    // lines below it do not parse that way. Each header decides whether the attributes that follow
    // belong to the wanted address.
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      // The end address is exclusive: it already belongs to whatever mapping comes next.
      inside = target >= from && target < to;
      continue;
    }
    if (inside && line.rfind("Locked:", 0) == 0) return std::stol(line.substr(7));
  }
  // No matching mapping or no readable file gives -1, which fails the caller's check for more than
  // zero.
  return -1;
}

long ProcessLockedKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(CStr, LiveStringsSitInLockedMemory) {
  CStr secret("a password that must never be swapped out");
  // The process total shows that locking works at all here; the next check ties it to the mapping
  // that holds this string.
  EXPECT_GT(ProcessLockedKilobytes(), 0);
  EXPECT_GT(LockedKilobytesAround(static_cast<const char*>(secret)), 0);
}

TEST(CStr, ConstructionGivesTheDocumentedBuffers) {
  CStr none;
  EXPECT_EQ(static_cast<const char*>(none), nullptr);
  EXPECT_EQ(none.GetLength(), 0);
  CStr empty("");
  ASSERT_NE(static_cast<const char*>(empty), nullptr);
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_EQ(CStr(static_cast<const char*>(nullptr)).operator const char*(), nullptr);
  // Having no buffer and having an empty one must not matter to a comparison, whether the other
  // side is an empty text or null.
  for (const CStr* s : {&none, &empty}) {
    EXPECT_EQ(Compare(*s, ""), 0);
    EXPECT_EQ(Compare(*s, static_cast<const char*>(nullptr)), 0);
  }
  EXPECT_STREQ(CStr('x'), "x");
  EXPECT_EQ(CStr('\0').GetLength(), 0);
  EXPECT_STREQ(CStr('x', 3), "xxx");
  EXPECT_STREQ(CStr('x', 0), "");
  EXPECT_STREQ(CStr('x', -1), "");
  CStr copy(empty);
  EXPECT_STREQ(copy, "");
  CStr copyOfNone(none);
  EXPECT_EQ(static_cast<const char*>(copyOfNone), nullptr);
}

TEST(CStr, AssignmentRules) {
  CStr text("abc");
  text = CStr();  // a source without buffer leaves the target alone
  EXPECT_STREQ(text, "abc");
  text = static_cast<const char*>(nullptr);
  EXPECT_STREQ(text, "abc");
  CStr& self = text;
  text = self;
  EXPECT_STREQ(text, "abc");

  CStr own("abcdef");
  // The source lies inside the buffer being replaced, so its characters have to be copied before
  // that buffer is wiped and released.
  own = static_cast<const char*>(own) + 2;  // a pointer into its own buffer
  EXPECT_STREQ(own, "cdef");
  EXPECT_EQ(own.GetLength(), 4);

  CStr moved(std::move(own));
  EXPECT_STREQ(moved, "cdef");
  CStr target("kept");
  target = CStr();
  target = std::move(moved);
  EXPECT_STREQ(target, "cdef");
}

TEST(CStr, FillPatternBufferIsNeitherWipedNorReleased) {
  // Raw storage lets the test run the destructor by hand; an ordinary local would be destroyed a
  // second time at the end of the scope.
  alignas(CStr) unsigned char raw[sizeof(CStr)];
  auto* text = new (raw) CStr("abc");
  char* real = const_cast<char*>(static_cast<const char*>(*text));
  // The buffer pointer is the first field.
  const std::uintptr_t pattern = sizeof(void*) == 8 ? static_cast<std::uintptr_t>(0xDDDDDDDDDDDDDDDDull) : 0xDDDDDDDDu;
  // Overwrites the pointer with the fill pattern, so the destructor finds no real buffer. The true
  // address was saved above, as it is now the only way to check the block and release it at the
  // end.
  std::memcpy(raw, &pattern, sizeof pattern);
  text->~CStr();
  EXPECT_STREQ(real, "abc");
  EXPECT_TRUE(CSecureHeap::Process().Owns(real));
  SecureFree(real);
}

TEST(CStr, CompareAndCompareNoCase) {
  // Results are exactly -1, 0 or 1. Bytes compare as unsigned, which puts \x80 after "z", and a
  // text sorts before a longer one that it begins. Ignoring case covers ASCII letters only, so the
  // UTF-8 forms of a small and a capital umlaut stay different.
  const struct {
    const char* a;
    const char* b;
    int compare;
    int noCase;
  } cases[] = {
      {"a", "b", -1, -1},     {"b", "a", 1, 1},       {nullptr, "", 0, 0},   {"", nullptr, 0, 0},
      {"ABC", "abc", -1, 0},  {"\x80", "z", 1, 1},    {"abc", "abcd", -1, -1}, {"zz", "zzz", -1, -1},
      {"same", "same", 0, 0}, {"\xC3\xA4", "\xC3\x84", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " vs " + (c.b ? c.b : "(null)"));
    EXPECT_EQ(Compare(c.a, c.b), c.compare);
    EXPECT_EQ(Compare(CStr(c.a), CStr(c.b)), c.compare);
    EXPECT_EQ(CompareNoCase(c.a, c.b), c.noCase);
  }
  EXPECT_TRUE(CStr("abc") == "abc");
  EXPECT_TRUE(CStr() == "");
  EXPECT_TRUE(CStr("abc") != CStr("abd"));
}

TEST(CStr, SubstringsAndSearch) {
  const CStr abc("abc");
  const CStr abcdef("abcdef");
  // Counts and positions are clamped instead of rejected. A negative start becomes 0 without
  // shortening the count, so Mid(-2,2) gives "ab", while a negative count gives an empty text.
  const struct {
    const char* what;
    CStr result;
    const char* expected;
  } cases[] = {
      {"Left(-3)", abc.Left(-3), ""},         {"Left(0)", abc.Left(0), ""},
      {"Left(2)", abc.Left(2), "ab"},         {"Left(99)", abc.Left(99), "abc"},
      {"Right(0)", abc.Right(0), ""},         {"Right(2)", abc.Right(2), "bc"},
      {"Right(9)", abc.Right(9), "abc"},      {"Mid(2,3)", abcdef.Mid(2, 3), "cde"},
      {"Mid(4,10)", abcdef.Mid(4, 10), "ef"}, {"Mid(6)", abcdef.Mid(6), ""},
      {"Mid(-2,2)", abcdef.Mid(-2, 2), "ab"}, {"Mid(1,-1)", abcdef.Mid(1, -1), ""},
      {"Mid(3)", abcdef.Mid(3), "def"},       {"Mid(-1)", abcdef.Mid(-1), "abcdef"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.result, c.expected);
  }

  // The start must lie between 0 and the length. An empty search text is found right at the start,
  // even at 3, the end of "abc"; a start of 7 finds nothing.
  const struct {
    const char* sub;
    int start;
    int expected;
  } finds[] = {{"b", 0, 1}, {"abcd", 0, -1}, {"a", -1, -1}, {nullptr, 0, -1}, {"c", 2, 2},
               {"a", 1, -1}, {"", 3, 3},     {"x", 7, -1}};
  for (const auto& f : finds) {
    SCOPED_TRACE(f.sub ? f.sub : "(null)");
    EXPECT_EQ(abc.Find(f.sub, f.start), f.expected);
  }
  EXPECT_EQ(CStr().Find("a", 0), -1);
}

TEST(CStr, EditingInPlace) {
  // Matches are taken from left to right without overlap, so "aaaa" holds two of "aa". Inserted
  // text is not searched again, or replacing "a" with "aa" would never end. An empty search text
  // changes nothing, and a null replacement deletes the match.
  const struct {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
  } replaces[] = {
      {"aXa", "a", "aa", "aaXaa"},  {"aXa", "", "b", "aXa"},  {"aXa", "a", "a", "aXa"},
      {"aaaa", "aa", "b", "bb"},     {"abc", "b", "", "ac"},   {"abc", "b", nullptr, "ac"},
      {"abc", "x", "y", "abc"},      {"abab", "ab", "ba", "baba"},
  };
  for (const auto& r : replaces) {
    SCOPED_TRACE(std::string(r.text) + " " + r.find);
    CStr text(r.text);
    // Replace edits the string and also returns the result, so both are checked.
    CStr copy = text.Replace(r.find, r.with);
    EXPECT_STREQ(text, r.expected);
    EXPECT_STREQ(copy, r.expected);
  }
  CStr path("C:\\dir\\file");
  EXPECT_STREQ(path.Replace('\\', '/'), "C:/dir/file");
  CStr mixed("Mixed \xC3\x84 Case 1");
  // Working on a temporary copy leaves mixed in its original case for the next check. The two
  // bytes of the umlaut pass through both conversions unchanged.
  EXPECT_STREQ(CStr(mixed).MakeLower(), "mixed \xC3\x84 case 1");
  EXPECT_STREQ(mixed.MakeUpper(), "MIXED \xC3\x84 CASE 1");
  EXPECT_STREQ(mixed, "MIXED \xC3\x84 CASE 1");
}

TEST(CStr, ConcatenationAndAppend) {
  EXPECT_STREQ(CStr("ab") + "cd", "abcd");
  EXPECT_STREQ("ab" + CStr("cd"), "abcd");
  EXPECT_STREQ(CStr("ab") + CStr("cd"), "abcd");
  EXPECT_STREQ(CStr("ab") + static_cast<const char*>(nullptr), "ab");
  EXPECT_STREQ(CStr() + "cd", "cd");
  EXPECT_STREQ(static_cast<const char*>(nullptr) + CStr("cd"), "cd");

  CStr text;
  // Appending null to a string without a buffer must not give it one.
  text.Append(nullptr);
  EXPECT_EQ(static_cast<const char*>(text), nullptr);
  text.Append("ab");
  text.Append("");
  text.Append("cd");
  EXPECT_STREQ(text, "abcd");
  // Growing may move the text to a new block while the source still points into the old one, so
  // the old block has to last until the copy is done.
  text.Append(text);  // its own text
  EXPECT_STREQ(text, "abcdabcd");
  EXPECT_EQ(text.GetLength(), 8);
}

TEST(CStr, AppendingGrowsGeometrically) {
  // Growing to the exact size on every call would release one block per line.
  int released = 0;
  CSecureHeap::Process().SetFreeObserver([](const void*, std::size_t, void* user) { ++*static_cast<int*>(user); },
                                         &released);
  CStr report("[Report]\r\n");
  std::string expected = "[Report]\r\n";
  for (int i = 0; i < 10000; ++i) {
    const std::string line = "line " + std::to_string(i) + " of the report\r\n";
    report.Append(line.c_str());
    expected += line;
  }
  CSecureHeap::Process().SetFreeObserver(nullptr, nullptr);
  // The text reaches about 249 KB over 10000 appends. Geometric growth needs only a few dozen
  // blocks at most for that, and each one outgrown is released once.
  EXPECT_LT(released, 40);
  EXPECT_EQ(report.GetLength(), static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(report), expected);
  // Every other operation still gives an exact-size copy.
  EXPECT_EQ(CStr(report).GetLength(), report.GetLength());
}

TEST(CStr, ReleaseWipesTheWholeBufferNotOnlyTheText) {
  CStr text;
  char* buffer = text.GetBuffer(32);
  ASSERT_NE(buffer, nullptr);
  std::strcpy(buffer, "correct horse battery staple");
  buffer[7] = '\0';  // the writer cut its text short; the rest still sits in the buffer
  // The lent buffer has 33 bytes, 32 of room and the terminator. Watching all of them catches a
  // wipe that stops at the new end after "correct" and leaves the remaining words behind.
  ReleaseWatch watch(buffer, 33);
  text.ReleaseBuffer();
  EXPECT_STREQ(text, "correct");
  ASSERT_TRUE(watch.Released());
  EXPECT_EQ(watch.Content(), std::string(33, '\0'));
}

TEST(CStr, FormattingTruncatesAtTheWorkBuffer) {
  EXPECT_STREQ(StrFormat("%s-%d-%lu", "x", -5, 7ul), "x--5-7");
  CStr target("old");
  // 2.25 lies exactly between two results and rounds to the even digit, 2.2; zeros then pad it to
  // five characters. Format stores the text in the string and returns it as well.
  CStr copy = target.Format("%05.1f", 2.25);
  EXPECT_STREQ(target, "002.2");
  EXPECT_STREQ(copy, "002.2");
  const std::string huge(70000, 'q');
  CStr cut = StrFormat("%s", huge.c_str());
  // The work buffer holds 65536 bytes including the terminator, so 70000 characters are cut to
  // 65535.
  EXPECT_EQ(cut.GetLength(), 65535);
  EXPECT_EQ(StrFormat("%s%c%s", "a", 0, "b").GetLength(), 1);  // cut at the first NUL
  EXPECT_STREQ(StrFormat(nullptr), "");
}

TEST(CStr, BufferLendingForSystemCalls) {
  CStr text("abcdef");
  char* buffer = text.GetBuffer(260);
  ASSERT_NE(buffer, nullptr);
  // The lent buffer starts with the current text, so a caller may extend it instead of writing it
  // anew.
  EXPECT_STREQ(buffer, "abcdef");
  std::strcpy(buffer, "filled in");
  text.ReleaseBuffer();
  EXPECT_STREQ(text, "filled in");
  EXPECT_EQ(text.GetLength(), 9);

  char* shorter = text.GetBuffer(3);
  ASSERT_NE(shorter, nullptr);
  // Asking for less room than the text needs cuts it at once: three characters of "filled in"
  // remain.
  EXPECT_STREQ(shorter, "fil");
  text.ReleaseBuffer();
  EXPECT_STREQ(text, "fil");

  // A writer that fills every byte without a terminator is cut at the room.
  char* full = text.GetBuffer(4);
  // Room for 4 characters means 5 bytes, so this also overwrites the terminator. ReleaseBuffer
  // must then bound its search for the end by the room instead of reading on.
  std::memset(full, 'z', 5);
  text.ReleaseBuffer();
  EXPECT_LE(text.GetLength(), 5);

  // Asking for no room or a negative amount drops the buffer and returns null. A ReleaseBuffer
  // after that has to cope with there being nothing to take back.
  EXPECT_EQ(text.GetBuffer(0), nullptr);
  EXPECT_EQ(static_cast<const char*>(text), nullptr);
  EXPECT_EQ(text.GetBuffer(-5), nullptr);
  text.ReleaseBuffer();
  EXPECT_EQ(static_cast<const char*>(text), nullptr);

  // Reserving room yields an empty text with a buffer, and reserving zero or less takes the buffer
  // away again.
  EXPECT_EQ(text.Reserve(100), 100);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(text.Reserve(0), 0);
  EXPECT_EQ(text.Reserve(-1), 0);
  EXPECT_EQ(static_cast<const char*>(text), nullptr);
}

}  // namespace
