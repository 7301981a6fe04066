// A product's own images made into the library's bitmap and icon handles, from files and from
// memory.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "corvella/Resources.h"
#include "support/TestEnvironment.h"

namespace {

// A 40 x 24 SVG, red on the left half and blue on the right.
constexpr char kSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"24\" viewBox=\"0 0 40 24\">"
    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"24\" fill=\"#ff0000\"/>"
    "<rect x=\"20\" y=\"0\" width=\"20\" height=\"24\" fill=\"#0000ff\"/></svg>";
// A few bytes of text that ask for 100000 x 100000 pixels. At four bytes a pixel that would be 40
// GB, so it has to be refused by its size and not by running out of memory.
constexpr char kHugeSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"><rect width=\"10\" "
    "height=\"10\"/></svg>";

// The same picture as a PNG.
std::string Png() {
  QImage image(40, 24, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  // The image starts out all blue; columns 0 to 19 are then painted red, which puts the border at
  // x = 20 as in the SVG.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 20; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The conversion goes by length, so the NUL bytes inside a PNG survive.
  return bytes.toStdString();
}

// The stream is a temporary that closes at the end of its statement, so the content is on disk
// before the path is returned. A file of the same name is overwritten.
std::string WriteFile(const std::string& name, const std::string& content) {
  const std::string path = TestHome() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

}  // namespace

TEST(ProductImagesTest, BitmapsAndIconsComeFromPngAndSvgFilesAndMemory) {
  const std::string png = Png();
  const std::string pngPath = WriteFile("splash.png", png);
  // The kind is found from the content, not the name.
  const std::string svgPath = WriteFile("splash.image", kSvg);
  struct Case {
    const char* name;
    // Functions and not ready handles, because the loop loads one bitmap and two icons per case
    // and releases each of them. They capture the strings above by reference, which outlive the
    // table.
    std::function<HBITMAP()> bitmap;
    std::function<HICON(int)> icon;
  };
  const Case cases[] = {
      {"PNG file", [&] { return Corvella_LoadBitmapFromFile(pngPath.c_str()); },
       [&](int pixels) { return Corvella_LoadIconFromFile(pngPath.c_str(), pixels); }},
      {"SVG file", [&] { return Corvella_LoadBitmapFromFile(svgPath.c_str()); },
       [&](int pixels) { return Corvella_LoadIconFromFile(svgPath.c_str(), pixels); }},
      {"PNG in memory", [&] { return Corvella_LoadBitmapFromData(png.data(), png.size()); },
       [&](int pixels) { return Corvella_LoadIconFromData(png.data(), png.size(), pixels); }},
      {"SVG in memory", [&] { return Corvella_LoadBitmapFromData(kSvg, sizeof kSvg - 1); },
       [&](int pixels) { return Corvella_LoadIconFromData(kSvg, sizeof kSvg - 1, pixels); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = c.bitmap();
    // The image is looked up through the handle, so the pointer is used only until the bitmap is
    // deleted.
    const QImage* image = Corvella_GetBitmapImage(bitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(40, 24)) << "its own size";
    // Columns 5 and 35 lie far from the border at x = 20, where smoothing of the drawn SVG could
    // mix the colours.
    EXPECT_EQ(image->pixelColor(5, 12).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(image->pixelColor(35, 12).rgb(), QColor(0, 0, 255).rgb());
    Corvella_DeleteBitmap(bitmap);
    // The handle serves only as a key here: after the release the lookup must no longer find it.
    EXPECT_EQ(Corvella_GetBitmapImage(bitmap), nullptr) << "released like the library's own";

    // A positive size gives a square icon even though the picture is 40 x 24; 0 keeps the
    // picture's own size.
    for (const auto& [pixels, size] : {std::pair{16, QSize(16, 16)}, std::pair{0, QSize(40, 24)}}) {
      SCOPED_TRACE(pixels);
      HICON icon = c.icon(pixels);
      // Start values that no right answer has, so a lookup that leaves them unset is noticed.
      int x = -1;
      int y = -1;
      const QImage* pixelsOf = Corvella_GetIconImage(icon, &x, &y);
      ASSERT_NE(pixelsOf, nullptr);
      EXPECT_EQ(pixelsOf->size(), size);
      // The point reported with an icon is its centre: (8, 8) for 16 x 16 and (20, 12) for 40 x
      // 24.
      EXPECT_EQ(QPoint(x, y), QPoint(size.width() / 2, size.height() / 2));
      Corvella_DestroyIcon(icon);
      EXPECT_EQ(Corvella_GetIconImage(icon, nullptr, nullptr), nullptr);
    }
  }
}

TEST(ProductImagesTest, WhatIsNoUsableImageGivesNoHandle) {
  const std::string garbage = "this is no picture at all";
  const std::string png = Png();
  // Half a PNG still begins with the right signature, so it is recognised as one and has to fail
  // while its pixels are decoded.
  const std::string truncated = png.substr(0, png.size() / 2);
  const std::string garbagePath = WriteFile("garbage.png", garbage);
  const std::string hugePath = WriteFile("huge.svg", kHugeSvg);
  // No file of this name is written, so opening it fails.
  const std::string missing = TestHome() + "/no-such-image.png";
  EXPECT_EQ(Corvella_LoadBitmapFromFile(nullptr), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromFile(""), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromFile(missing.c_str()), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromFile(TestHome().c_str()), nullptr) << "a folder";
  EXPECT_EQ(Corvella_LoadBitmapFromFile(garbagePath.c_str()), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromFile(hugePath.c_str()), nullptr) << "larger than any screen";
  // A null pointer is refused even with a length, and a valid pointer with length 0 is refused
  // too.
  EXPECT_EQ(Corvella_LoadBitmapFromData(nullptr, 10), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromData(png.data(), 0), nullptr);
  EXPECT_EQ(Corvella_LoadBitmapFromData(truncated.data(), truncated.size()), nullptr);
  EXPECT_EQ(Corvella_LoadIconFromFile(garbagePath.c_str(), 32), nullptr);
  // The same data loads with 0 or 16 pixels in the test above, so here the negative size alone is
  // the reason.
  EXPECT_EQ(Corvella_LoadIconFromData(png.data(), png.size(), -1), nullptr);
  // Size 0 asks for the picture's own size, which here is the huge one.
  EXPECT_EQ(Corvella_LoadIconFromData(kHugeSvg, sizeof kHugeSvg - 1, 0), nullptr);
}
