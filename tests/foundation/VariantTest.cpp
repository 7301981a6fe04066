/*
 * Checks how a CVariant behaves in memory: what each setter leaves behind as type, length and
 * value, and who owns the bytes. Lists are built through a CVariantContainer view that is attached
 * to a variant and detached before the variant is read or copied. Ownership is checked against the
 * process-wide CSecureHeap, which the tests share, so an observer installed there must be removed
 * again before the test ends.
 */
#include "corvella/CVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "corvella/CVariantContainer.h"
#include "corvella/SecureMemory.h"
#include "platform/SecureHeap.h"

namespace {

TEST(CVariant, SettersGiveTypeLengthAndValue) {
  CVariant v;
  EXPECT_EQ(v.GetType(), CVT_EMPTY);
  EXPECT_EQ(v.GetTag(), 0);
  // Set once and checked again at the end, after all the setters and Clear have run.
  v.SetTag(77);

  v.SetByte(0x2A);
  EXPECT_EQ(v.GetType(), CVT_BYTE);
  EXPECT_EQ(v.GetByte(), 0x2A);
  // GetLength counts the bytes of a buffer; a number is held without one and gives 0.
  EXPECT_EQ(v.GetLength(), 0u);
  v.SetWord(0xBEEF);
  EXPECT_EQ(v.GetWord(), 0xBEEF);
  v.SetLong(0xDEADBEEF);
  EXPECT_EQ(v.GetType(), CVT_LONG);
  EXPECT_EQ(v.GetLong(), 0xDEADBEEFu);
  EXPECT_EQ(v.GetByte(), 0) << "a getter of another type reads 0";
  v.SetQWord(0x0102030405060708ull);
  EXPECT_EQ(v.GetQWord(), 0x0102030405060708ull);

  v.SetString("hello");
  EXPECT_EQ(v.GetType(), CVT_STRING);
  EXPECT_EQ(v.GetLength(), 6u) << "strlen + 1";
  EXPECT_STREQ(v.GetString(), "hello");
  EXPECT_TRUE(CSecureHeap::Process().Owns(v.GetData()));
  // The source lies inside the buffer being replaced, so the new text must be copied before the
  // old block is freed.
  v.SetString(v.GetString() + 1);  // its own text, partly
  EXPECT_STREQ(v.GetString(), "ello");
  // A null text leaves a string without a buffer and with length 0, unlike "", which would count
  // its NUL.
  v.SetString(nullptr);
  EXPECT_EQ(v.GetType(), CVT_STRING);
  EXPECT_EQ(v.GetString(), nullptr);
  EXPECT_EQ(v.GetLength(), 0u);

  v.SetType(CVT_CONTAINER);
  ASSERT_NE(v.GetList(), nullptr);
  EXPECT_EQ(v.GetList()->nCount, 0);
  EXPECT_EQ(v.GetTag(), 77) << "no setter touches the tag";
  // Clear drops the value but keeps the tag. A failed load, in contrast, resets the tag to 0.
  v.Clear();
  EXPECT_EQ(v.GetType(), CVT_EMPTY);
  EXPECT_EQ(v.GetTag(), 77);
}

TEST(CVariant, BinaryBuffers) {
  CVariant v;
  v.AllocBinary(5);
  ASSERT_EQ(v.GetType(), CVT_BINARY);
  ASSERT_EQ(v.GetLength(), 5u);
  EXPECT_EQ(std::memcmp(v.GetData(), "\0\0\0\0\0", 5), 0);
  // Zero and negative sizes must also drop the five bytes allocated before.
  for (int n : {0, -3}) {
    v.AllocBinary(n);
    EXPECT_EQ(v.GetType(), CVT_BINARY);
    EXPECT_EQ(v.GetData(), nullptr);
    EXPECT_EQ(v.GetLength(), 0u);
  }

  v.SetBinary("abc", 3);
  v.AppendBinary("defg", 4);
  ASSERT_EQ(v.GetLength(), 7u);
  EXPECT_EQ(std::memcmp(v.GetData(), "abcdefg", 7), 0);
  v.AppendBinary(nullptr, 4);
  v.AppendBinary("x", 0);
  EXPECT_EQ(v.GetLength(), 7u) << "null data and zero length change nothing";
  // Growing from 7 to 10 bytes may move the buffer while the source still points into the old one,
  // so the old block has to outlive the copy.
  v.AppendBinary(v.GetData(), 3);  // its own bytes
  ASSERT_EQ(v.GetLength(), 10u);
  EXPECT_EQ(std::memcmp(v.GetData(), "abcdefgabc", 10), 0);

  v.SetLong(5);
  v.AppendBinary("xy", 2);  // on another type: SetBinary
  EXPECT_EQ(v.GetType(), CVT_BINARY);
  ASSERT_EQ(v.GetLength(), 2u);
  EXPECT_EQ(std::memcmp(v.GetData(), "xy", 2), 0);
  v.SetBinary(nullptr, 3);
  EXPECT_EQ(v.GetType(), CVT_BINARY);
  EXPECT_EQ(v.GetLength(), 0u);
}

TEST(CVariant, CopiesAreDeepExceptForReferences) {
  CVariant container;
  container.SetType(CVT_CONTAINER);
  CVariantContainer view;
  ASSERT_TRUE(view.Attach(container));
  view.SetString(1, "text", 0);
  CVariant binary;
  binary.SetBinary("\x01\x02", 2);
  view.SetItem(2, binary, 0);
  view.Detach();

  CVariant copy(container);
  ASSERT_EQ(copy.GetType(), CVT_CONTAINER);
  ASSERT_EQ(copy.GetList()->nCount, 2);
  const CVariant& original0 = container.GetList()->pData[0];
  const CVariant& copy0 = copy.GetList()->pData[0];
  EXPECT_STREQ(copy0.GetString(), "text");
  // Equal text at different addresses shows that the elements were duplicated, not shared.
  EXPECT_NE(copy0.GetData(), original0.GetData());
  EXPECT_NE(copy.GetList()->pData[1].GetData(), container.GetList()->pData[1].GetData());
  EXPECT_EQ(copy.GetList()->pfnCompare, container.GetList()->pfnCompare);

  // A reference copies the pointer; neither copy frees the data.
  void* data = SecureAlloc(16);
  {
    CVariant reference;
    reference.SetReference(data, 16);
    reference.SetTag(4);
    CVariant second;
    second = reference;
    EXPECT_EQ(second.GetType(), CVT_REFERENCE);
    EXPECT_EQ(second.GetTag(), 4);
    EXPECT_EQ(second.GetData(), data);
    EXPECT_EQ(second.GetLength(), 16u);
  }
  // Both references are destroyed by now and the heap still owns the block, so freeing it is left
  // to the test.
  EXPECT_TRUE(CSecureHeap::Process().Owns(data));
  SecureFree(data);
}

TEST(CVariant, AssigningAnElementOfItsOwnListIsSafe) {
  CVariant outer;
  outer.SetType(CVT_CONTAINER);
  CVariantContainer view;
  view.Attach(outer);
  view.SetString(3, "inner", 0);
  view.Detach();
  // The source is an element of the list that this assignment destroys. Its value and tag must be
  // taken over before the old list is released.
  outer = outer.GetList()->pData[0];
  EXPECT_EQ(outer.GetType(), CVT_STRING);
  EXPECT_EQ(outer.GetTag(), 3);
  EXPECT_STREQ(outer.GetString(), "inner");
}

TEST(CVariant, SwapExchangesEverything) {
  CVariant a, b;
  // Both halves of the number are nonzero, so a swap that moved only 32 bits would show.
  a.SetQWord(0xAABBCCDD11223344ull);
  a.SetTag(1);
  b.SetString("b");
  b.SetTag(2);
  a.Swap(b);
  EXPECT_EQ(a.GetType(), CVT_STRING);
  EXPECT_EQ(a.GetTag(), 2);
  EXPECT_STREQ(a.GetString(), "b");
  EXPECT_EQ(b.GetType(), CVT_QWORD);
  EXPECT_EQ(b.GetTag(), 1);
  EXPECT_EQ(b.GetQWord(), 0xAABBCCDD11223344ull);
}

// Records what a block held when it went back to the allocator.
struct ReleaseSeen {
  const void* block = nullptr;
  std::string content;
  bool seen = false;
  // Static, because the heap calls a plain function; the object comes back through user.
  static void Observe(const void* released, std::size_t, void* user) {
    auto* self = static_cast<ReleaseSeen*>(user);
    // The heap serves the whole process, so releases of other blocks are ignored.
    if (released != self->block) return;
    self->seen = true;
    // The bytes are copied during the call, while the block can still be read. Four is the length
    // of "RAND".
    self->content.assign(static_cast<const char*>(released), 4);
  }
};

// Variants do not wipe their buffers themselves; the secure heap wipes every block it takes
// back, random bytes included.
TEST(CVariant, BuffersGoBackToTheSecureHeapWhichWipesThem) {
  ReleaseSeen watch;
  {
    CVariant v;
    v.SetBinary("RAND", 4);
    watch.block = v.GetData();
    ASSERT_TRUE(CSecureHeap::Process().Owns(watch.block));
    // Installed after the ASSERT, so an early exit leaves no observer behind. The end of this
    // scope destroys v and so releases the block.
    CSecureHeap::Process().SetFreeObserver(&ReleaseSeen::Observe, &watch);
  }
  // The heap outlives watch and would otherwise keep a pointer to a dead object.
  CSecureHeap::Process().SetFreeObserver(nullptr, nullptr);
  ASSERT_TRUE(watch.seen);
  EXPECT_EQ(watch.content, std::string(4, '\0'));
}

}  // namespace
