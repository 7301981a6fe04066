// Storing and loading a container of 100,000 mixed items (bytes, 32-bit numbers, short
// texts, small binaries and five nested containers of 200 items each) through CMemoryStream,
// against QDataStream storing and loading the equivalent QVariantList in a QByteArray.
// Goal: at most 1.0x of Qt's time, for storing and for loading.
#include <benchmark/benchmark.h>
#include <corvella/Corvella.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdio>
#include <cstdlib>

namespace {

// Counts the entries at the top level: 99,995 plain items plus five nested containers. The 5 x 200
// items inside the nested ones come on top and enter neither the load checks nor the items per
// second.
constexpr int kItems = 100000;
constexpr int kNested = 5;
constexpr int kNestedItems = 200;

// Item i of a list: the same sequence of kinds for both libraries.
enum class Kind { Byte, Long, Text, Binary };
// The order of the enumerators fixes the kinds: items 0, 1, 2, 3 are Byte, Long, Text, Binary, and
// item 4 is Byte again.
Kind KindOf(int i) { return static_cast<Kind>(i % 4); }

// The longest text, "item number 99994", takes 18 bytes with its terminator, so the callers'
// 32-byte buffers do not truncate it.
void TextOf(int i, char* out, std::size_t size) { std::snprintf(out, size, "item number %d", i); }

// Writes 16 bytes, the size of the callers' buffers. Values wrap at 256: item 39 starts at 273,
// stored as 17.
void BinaryOf(int i, unsigned char* out) {
  for (int b = 0; b < 16; ++b) out[b] = static_cast<unsigned char>(i * 7 + b);
}

// Must produce the same values in the same order as FillQt, or the two libraries are timed on
// different data.
void FillCorvella(CVariantContainer& list, int count, int tagBase) {
  char text[32];
  unsigned char binary[16];
  for (int i = 0; i < count; ++i) {
    // Tags are 16 bits wide, so in the large list they start over: item 65,536 gets tag 0 again.
    // The count check in BM_CorvellaLoad passes only if such repeats stay separate items.
    const auto tag = static_cast<unsigned short>(tagBase + i);
    switch (KindOf(i)) {
      case Kind::Byte: list.SetByte(tag, static_cast<std::uint8_t>(i), 0); break;
      // The product wraps modulo 2^32: item 5 becomes 387276917.
      case Kind::Long: list.SetDWORD(tag, static_cast<std::uint32_t>(i) * 2654435761u, 0); break;
      case Kind::Text:
        TextOf(i, text, sizeof text);
        list.SetString(tag, text, 0);
        break;
      case Kind::Binary: {
        BinaryOf(i, binary);
        CVariant value;
        value.SetBinary(binary, sizeof binary);
        list.SetItem(tag, value, 0);
        break;
      }
    }
  }
}

// Built on the first call and shared by the store and load benchmarks, which fetch it before their
// timed loops.
CVariantContainer& CorvellaData() {
  static CVariantContainer data = [] {
    CVariantContainer list;
    FillCorvella(list, kItems - kNested, 0);
    for (int n = 0; n < kNested; ++n) {
      CVariantContainer nested;
      FillCorvella(nested, kNestedItems, 0);
      list.SetItem(static_cast<unsigned short>(60000 + n), nested, 0);
    }
    return list;
  }();
  return data;
}

QVariantList FillQt(int count) {
  QVariantList list;
  list.reserve(count);
  char text[32];
  unsigned char binary[16];
  for (int i = 0; i < count; ++i) {
    switch (KindOf(i)) {
      // fromValue keeps the 8-bit type; a plain append would promote the value to an int variant
      // and store a different type.
      case Kind::Byte: list.append(QVariant::fromValue(static_cast<quint8>(i))); break;
      case Kind::Long: list.append(QVariant::fromValue(static_cast<quint32>(i) * 2654435761u)); break;
      case Kind::Text:
        TextOf(i, text, sizeof text);
        list.append(QString::fromUtf8(text));
        break;
      case Kind::Binary:
        BinaryOf(i, binary);
        list.append(QByteArray(reinterpret_cast<const char*>(binary), sizeof binary));
        break;
    }
  }
  return list;
}

const QVariantList& QtData() {
  static const QVariantList data = [] {
    QVariantList list = FillQt(kItems - kNested);
    // The QVariant wrapper makes the nested list one entry. Appending the bare list would join its
    // elements to the outer one, giving 100,995 entries instead of 100,000.
    for (int n = 0; n < kNested; ++n) list.append(QVariant(FillQt(kNestedItems)));
    return list;
  }();
  return data;
}

void BM_CorvellaStore(benchmark::State& state) {
  CVariantContainer& data = CorvellaData();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A fresh stream per pass, so building up its buffer belongs to the measured time, as with the
    // QByteArray in BM_QtStore.
    CMemoryStream stream;
    stream.Open(CSerialStream::modeStore, 0);
    if (data.Serialize(stream) != 0) state.SkipWithError("store failed");
    bytes = stream.GetSize();
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CorvellaStore)->Unit(benchmark::kMillisecond);

void BM_QtStore(benchmark::State& state) {
  const QVariantList& data = QtData();
  qsizetype bytes = 0;
  for (auto _ : state) {
    QByteArray buffer;
    QDataStream out(&buffer, QIODevice::WriteOnly);
    out << data;
    bytes = buffer.size();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_QtStore)->Unit(benchmark::kMillisecond);

void BM_CorvellaLoad(benchmark::State& state) {
  CMemoryStream stored;
  stored.Open(CSerialStream::modeStore, 0);
  CorvellaData().Serialize(stored);
  for (auto _ : state) {
    CMemoryStream stream;
    // Serialize works in both directions; the way the stream was opened decides whether it stores
    // or loads.
    stream.OpenForLoad(stored.GetData(), stored.GetSize());
    CVariantContainer loaded;
    if (loaded.Serialize(stream) != 0 || loaded.GetCount() != kItems) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded.GetAt(0));
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CorvellaLoad)->Unit(benchmark::kMillisecond);

void BM_QtLoad(benchmark::State& state) {
  QByteArray stored;
  {
    QDataStream out(&stored, QIODevice::WriteOnly);
    out << QtData();
  }
  for (auto _ : state) {
    QDataStream in(stored);
    QVariantList loaded;
    in >> loaded;
    if (in.status() != QDataStream::Ok || loaded.size() != kItems) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded.constData());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_QtLoad)->Unit(benchmark::kMillisecond);

}  // namespace
