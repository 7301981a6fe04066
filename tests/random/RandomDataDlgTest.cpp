// Random data from the user's mouse: the dialog driven with real mouse moves, and the export
// with the seed around it.
#include "random/CRandomDataDlg.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <filesystem>
#include <vector>

#include "corvella/CConfig.h"
#include "corvella/CProductContext.h"
#include "corvella/RandomData.h"
#include "corvella/Registry.h"
#include "corvella/Status.h"
#include "support/DialogDriver.h"
#include "support/PrivateRegistry.h"

namespace {

constexpr int kTemplate = 2022;
// Control id of the progress bar, whose position equals the number of samples recorded so far.
constexpr int kBar = 203;

// Points over the banner at the top of the dialog whose samples (x ^ y) differ one from the
// next: count of them, starting at x = 30.
std::vector<QPoint> DistinctSamples(int count) {
  // XOR with the fixed y of 20 maps different x below 256 to different bytes: 30 ^ 20 = 10, 31 ^
  // 20 = 11. So no point is skipped as a repeat, and count points give count samples.
  std::vector<QPoint> points;
  for (int i = 0; i < count; ++i) points.emplace_back(30 + i, 20);
  return points;
}

std::vector<unsigned char> BytesOf(const CVariant& v) {
  // Null data becomes an empty vector, so no range is built from a null pointer.
  const auto* data = static_cast<const unsigned char*>(v.GetData());
  return data != nullptr ? std::vector<unsigned char>(data, data + v.GetLength()) : std::vector<unsigned char>();
}

TEST(RandomDataDlgTest, OnlyChangedSamplesOverTheDialogsOwnAreaCount) {
  CRandomDataDlg dialog(nullptr, 4, nullptr);
  DialogDriver driver;
  // The steps are laid down before DoModal, which does not return until the dialog has closed.
  // Finished then tells whether the whole script was carried out, so a step that never ran cannot
  // go unnoticed.
  driver.WaitForModal({.templateId = kTemplate})
      .Do([](DriverWindow& w) {
        EXPECT_EQ(w.Position(kBar), 0);
        EXPECT_FALSE(w.Visible(IDOK));
      })
      // Samples 0, 0, 1, 1, 0 and, at another point, 0 again: three recorded.
      .MoveMouse({{20, 20}, {20, 20}, {21, 20}, {21, 20}, {20, 20}, {5, 5}})
      .Do([](DriverWindow& w) { EXPECT_EQ(w.Position(kBar), 3); })
      .MoveMouseOver(IDCANCEL)
      .MoveMouseOver(kBar)
      .Do([](DriverWindow& w) { EXPECT_EQ(w.Position(kBar), 3) << "the button and the bar keep the pointer"; })
      .Key(Qt::Key_Escape);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver.Finished());
  // Cancelling gives no bytes, although three samples had been recorded.
  EXPECT_EQ(dialog.GetResult().GetLength(), 0u);
}

TEST(RandomDataDlgTest, ClosesByItselfOnTheHundredthSampleWithTheBarFull) {
  CRandomDataDlg dialog(nullptr, 25, nullptr);
  std::vector<int> barValues;
  const std::vector<QPoint> points = DistinctSamples(100);
  DialogDriver driver;
  // The last point is held back because the hundredth sample closes the dialog; the state at 99
  // and the bar's signal have to be dealt with before that.
  driver.WaitForModal({.templateId = kTemplate})
      .MoveMouse(std::vector<QPoint>(points.begin(), points.end() - 1))
      .Do([&](DriverWindow& w) {
        EXPECT_EQ(w.Position(kBar), 99);
        EXPECT_FALSE(w.Enabled(IDOK));
        auto* bar = qobject_cast<QProgressBar*>(w.Control(kBar));
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) { barValues.push_back(value); });
      })
      .MoveMouse({points.back()})
      .WaitForClose();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(driver.Finished());
  // Exactly one change, to 100, shows that the bar was filled before the dialog closed.
  EXPECT_EQ(barValues, std::vector<int>{100});
  EXPECT_EQ(dialog.GetResult().GetType(), CVT_BINARY);
  // 25 bytes is more than one 20-byte digest, so the result has to span more than one block.
  EXPECT_EQ(dialog.GetResult().GetLength(), 25u);
}

class RandomDataFromUserTest : public ::testing::Test {
 protected:
  // Moves the mouse until the dialog has its samples.
  static void CompleteNext(DialogDriver& driver) {
    // This only lays down steps for the next dialog, so it must be called before the export that
    // opens it. One driver can be given several rounds.
    driver.WaitForModal({.templateId = kTemplate}).MoveMouse(DistinctSamples(100)).WaitForClose();
  }
  PrivateRegistry m_registry;
};

TEST_F(RandomDataFromUserTest, RequestedBytesComeBackBinaryAndDifferEachTime) {
  CVariant first;
  // The length of the variant passed in is the request: the export fills as many bytes as were
  // allocated.
  first.AllocBinary(25);
  CVariant second;
  second.AllocBinary(25);
  CVariant none;
  // A request for no bytes still shows the dialog and needs its samples; it succeeds with an empty
  // result.
  none.AllocBinary(0);
  DialogDriver driver;
  CompleteNext(driver);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, first, nullptr), RESULT_OK);
  CompleteNext(driver);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, second, nullptr), RESULT_OK);
  CompleteNext(driver);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, none, nullptr), RESULT_OK);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(first.GetType(), CVT_BINARY);
  EXPECT_EQ(first.GetLength(), 25u);
  EXPECT_EQ(second.GetLength(), 25u);
  // Both rounds used the same mouse points, so the difference must come from something besides the
  // mouse.
  EXPECT_NE(BytesOf(first), BytesOf(second));
  EXPECT_EQ(none.GetLength(), 0u);
  // Without a product no settings are read or written: no hive comes into being.
  EXPECT_FALSE(std::filesystem::exists(m_registry.MachineHive()));
  EXPECT_FALSE(std::filesystem::exists(m_registry.UserHive()));
}

TEST_F(RandomDataFromUserTest, CancelLeavesTheDataAndTheSeedIsSavedEitherWay) {
  const char* kBase = "Software/Corvella/Coffer/6";
  CConfig config(kBase);
  CProductContext product;
  product.m_strProductID = "COFR6";
  product.m_pConfig = &config;
  // Known contents, so that a cancelled call which overwrote or resized the data would show.
  const unsigned char original[3] = {7, 8, 9};
  CVariant data;
  data.SetBinary(original, 3);
  DialogDriver driver;
  // Ten samples are too few to close the dialog, so it is still open for the click on Cancel.
  driver.WaitForModal({.templateId = kTemplate}).MoveMouse(DistinctSamples(10)).Click(IDCANCEL);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, data, &product), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(BytesOf(data), std::vector<unsigned char>(original, original + 3));
  // The seed is stored although the user cancelled, in the Random key below the path given to
  // CConfig.
  EXPECT_EQ(RegistryValueExists(HKEY_LOCAL_MACHINE, "Software/Corvella/Coffer/6/Random", "Seed"), 1);
}

// No help file of the product lies beside the test program, so F1 with a product ends in the
// help error; without a product F1 does nothing.
TEST_F(RandomDataFromUserTest, F1AsksForHelpOnlyWithAProduct) {
  CProductContext product;
  product.m_strProductID = "COFR6";
  CVariant data;
  data.AllocBinary(1);
  DialogDriver driver;
  // F1 brings up a second dialog, template 2004, on top of the first. Once Escape has closed it
  // the original window is active again, hence isNew = false: waiting for a new window there would
  // not match.
  driver.WaitForModal({.templateId = kTemplate})
      .Key(Qt::Key_F1)
      .WaitForModal({.templateId = 2004})
      .Key(Qt::Key_Escape)
      .WaitForModal({.templateId = kTemplate, .isNew = false})
      .Key(Qt::Key_Escape);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, data, &product), RESULT_CANCELLED);
  EXPECT_TRUE(driver.Finished());

  // The second half needs its own driver with its own script; the data is the same, only the
  // product is left out.
  DialogDriver quiet;
  quiet.WaitForModal({.templateId = kTemplate})
      .Key(Qt::Key_F1)
      .Do([](DriverWindow& w) { EXPECT_TRUE(w.Window()->isActiveWindow()) << "no help window came up"; })
      .Key(Qt::Key_Escape);
  EXPECT_EQ(Corvella_GetRandomDataFromUser(nullptr, data, nullptr), RESULT_CANCELLED);
  EXPECT_TRUE(quiet.Finished());
}

}  // namespace
