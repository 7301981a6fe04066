/*
 * Carries window operations in the Win32 manner over to Qt widgets. The functions keep no state
 * between calls. Those that move or measure a window must bridge one difference: the outer
 * rectangle of a top-level window includes its frame, which Qt's size() and resize() leave out,
 * while a child widget has no such frame.
 */
#include "WindowUtils.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTextEdit>
#include <cstdlib>

#include "corvella/SystemInfo.h"
#include "corvella/Resources.h"
#include "framework/CDlgItem.h"
#include "framework/WindowText.h"

namespace {

constexpr int kNormalWeight = 400;

// The property lets a label count as a picture even while it holds no pixmap.
bool IsPicture(const QLabel* label) {
  return !label->pixmap().isNull() || label->property("picture").toBool();
}

}  // namespace

CStr GetWindowTextStr(HWND window) { return ToCStr(GetWindowText(window)); }

CStr GetClassNameStr(HWND window) {
  if (window == nullptr) return CStr("");
  // The property is looked at first, so a control can replace the name that its Qt base class
  // would give it.
  const QVariant own = window->property("windowClass");
  if (own.isValid()) return ToCStr(own.toString());
  const char* name = nullptr;
  // qobject_cast also accepts derived classes, so a subclass of QPushButton is still a "Button".
  if (qobject_cast<QDialog*>(window) != nullptr) name = "#32770";
  else if (qobject_cast<QLabel*>(window) != nullptr) name = "Static";
  else if (qobject_cast<QAbstractButton*>(window) != nullptr || qobject_cast<QGroupBox*>(window) != nullptr)
    name = "Button";
  else if (qobject_cast<QLineEdit*>(window) != nullptr || qobject_cast<QPlainTextEdit*>(window) != nullptr ||
           qobject_cast<QTextEdit*>(window) != nullptr)
    name = "Edit";
  else if (qobject_cast<QComboBox*>(window) != nullptr) name = "ComboBox";
  else if (qobject_cast<QListView*>(window) != nullptr) name = "ListBox";
  else if (qobject_cast<QProgressBar*>(window) != nullptr) name = "msctls_progress32";
  else if (qobject_cast<QSpinBox*>(window) != nullptr) name = "msctls_updown32";
  return CStr(name != nullptr ? name : window->metaObject()->className());
}

void GetChildRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{};
  if (window == nullptr) return;
  // The far edges below are left plus width and top plus height, because QRect::right() and
  // bottom() are one less: left 10 and width 100 give 110, not 109.
  const QRect area = window->isWindow() ? window->frameGeometry() : window->geometry();
  *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void SetCaption(HWND window, const CStr& title) {
  if (window == nullptr || title.IsEmpty()) return;
  const QString caption = GetWindowText(window);
  const QString name = FromCStr(title);
  if (caption.isEmpty()) {
    SetWindowText(window, name);
    return;
  }
  // Only the first "%s" is replaced; a second one stays in the caption as text.
  const qsizetype at = caption.indexOf(QLatin1String("%s"));
  if (at < 0) return;
  // "%%" in a caption stands for one percent sign, as it would in a format.
  QString before = caption.left(at);
  // The 2 skips "%s" itself: in "About %s" it stands at 6, which leaves "About " before it and
  // nothing after it.
  QString after = caption.mid(at + 2);
  // Both halves are treated before the title is put between them, so a title that contains "%%"
  // keeps both signs.
  before.replace(QLatin1String("%%"), QLatin1String("%"));
  after.replace(QLatin1String("%%"), QLatin1String("%"));
  SetWindowText(window, before + name + after);
}

void ForceForeground(HWND window) {
  if (window == nullptr) return;
  // showNormal is kept for minimised windows, since it would also take a maximised one back to its
  // normal size.
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
  window->setFocus(Qt::ActiveWindowFocusReason);
}

void MoveWindowTo(HWND window, int x, int y) {
  if (window != nullptr) window->move(x, y);
}

void SetWindowSize(HWND window, int cx, int cy) {
  if (window == nullptr) return;
  // resize() sets the size without the frame, so the frame is taken off first: an outer width of
  // 400 with 8 pixels of frame gives 392. A size smaller than the frame ends at 0.
  const QSize frame = window->isWindow() ? window->frameGeometry().size() - window->size() : QSize(0, 0);
  window->resize(qMax(0, cx - frame.width()), qMax(0, cy - frame.height()));
}

void GetWindowPos(HWND window, POINT* point) {
  if (point == nullptr) return;
  *point = POINT{};
  if (window == nullptr) return;
  // A child's own position is relative to its parent, so it is mapped to the screen; GetChildRect,
  // in contrast, leaves it in the parent's coordinates.
  const QPoint corner = window->isWindow() ? window->frameGeometry().topLeft() : window->mapToGlobal(QPoint(0, 0));
  *point = POINT{corner.x(), corner.y()};
}

void ScalePictureControls(HWND window) {
  if (window == nullptr) return;
  const int ratioX = GetDialogPixelRatioX(window);
  const int ratioY = GetDialogPixelRatioY(window);
  if (ratioX == 100 && ratioY == 100) return;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!IsPicture(label)) continue;
    // Scaling starts from the present size, so this must run once per window: at a ratio of 150 a
    // width of 40 becomes 60, and a second call would make it 90.
    const QSize size = label->size();
    label->setScaledContents(true);
    label->setFixedSize(size.width() * ratioX / 100, size.height() * ratioY / 100);
  }
}

void SetFontRecursive(HWND window, const QFont& font) {
  if (window == nullptr) return;
  // findChildren searches at every depth, so controls inside group boxes are reached without a
  // recursive call.
  for (QWidget* child : window->findChildren<QWidget*>())
    if (!child->isWindow()) child->setFont(font);
}

QFont MakeFont(const char* face, int height, int weight, BOOL italic, BOOL underline) {
  QFont font;
  if (face != nullptr && *face != '\0') font.setFamilies({QString::fromUtf8(face)});
  // The sign is dropped, so -12 and 12 both give 12 pixels; 0 is left out because Qt accepts only
  // pixel sizes above zero.
  if (height != 0) font.setPixelSize(std::abs(height));
  // Weight 0 is replaced before the limits apply, otherwise it would become 1, the thinnest
  // weight. A weight of 1200 is cut to 1000.
  font.setWeight(static_cast<QFont::Weight>(qBound(1, weight == 0 ? kNormalWeight : weight, 1000)));
  font.setItalic(italic != FALSE);
  font.setUnderline(underline != FALSE);
  return font;
}

void ShowResourceBitmap(HWND window, const char* objectName, int bitmapId) {
  if (window == nullptr) return;
  // The bitmap loaded here is also deleted here, whether or not the label was found.
  HBITMAP bitmap = Corvella_LoadBitmap(bitmapId);
  CDlgItem(window->findChild<QLabel*>(QLatin1String(objectName))).SetBitmap(bitmap);
  Corvella_DeleteBitmap(bitmap);
}

void CenterOnScreen(HWND window) {
  if (window == nullptr) return;
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  // The area's corner is added because it need not be 0, 0: on a screen whose area starts at 1920
  // and is 1920 wide, a window of 400 goes to 1920 + 760 = 2680.
  window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
