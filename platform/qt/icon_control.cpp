// The icon control's widget (icon_control.h): its picture composed once per copy into one image,
// and that image put on the X server's window of the control, or painted through Qt elsewhere.
#include "platform/qt/icon_control.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QSysInfo>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include <xcb/xcb.h>

namespace qt::detail {

struct IconControl::OnScreen {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = 0;  // the X window the control is drawn in
  xcb_gcontext_t context = 0;
  std::uint8_t depth = 0;
};

namespace {

// The window whose background shows behind a widget that fills none of its own: the nearest one
// around it that fills its background, or is a window.
const QWidget* FilledBehind(const QWidget* widget) {
  const QWidget* behind = widget->parentWidget();
  while (behind != nullptr && !behind->isWindow() && !behind->autoFillBackground()) behind = behind->parentWidget();
  return behind != nullptr ? behind : widget;
}

// A premultiplied pixel over another, each channel rounded to the nearest as Qt's raster engine
// does, so that the composed picture is the one Qt drew when it painted the two in turn.
std::uint32_t Over(std::uint32_t pixel, std::uint32_t behind) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 0xFF) return pixel;
  const std::uint32_t kept = 0xFF - alpha;
  std::uint32_t composed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t scaled = ((behind >> shift) & 0xFF) * kept;
    const std::uint32_t channel = ((pixel >> shift) & 0xFF) + ((scaled + (scaled >> 8) + 0x80) >> 8);
    composed |= std::min<std::uint32_t>(channel, 0xFF) << shift;
  }
  return composed;
}

xcb_connection_t* XConnection() {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The depth of the window when it shows an image as laid out in memory (32 bits a pixel, red,
// green and blue in the low three bytes, in this machine's byte order); 0 otherwise. Asked once.
std::uint8_t DepthShownAsLaidOut(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  std::uint8_t depth = 0;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const bool sameOrder =
      (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
  if (attributes != nullptr && geometry != nullptr && sameOrder && (geometry->depth == 24 || geometry->depth == 32)) {
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem != 0; xcb_format_next(&format))
      if (format.data->depth == geometry->depth) thirtyTwoBits = format.data->bits_per_pixel == 32;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem != 0; xcb_screen_next(&screen))
      for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem != 0; xcb_depth_next(&depths))
        for (auto visual = xcb_depth_visuals_iterator(depths.data); visual.rem != 0; xcb_visualtype_next(&visual))
          if (visual.data->visual_id == attributes->visual && visual.data->red_mask == 0xFF0000 &&
              visual.data->green_mask == 0xFF00 && visual.data->blue_mask == 0xFF && thirtyTwoBits)
            depth = geometry->depth;
  }
  std::free(attributes);
  std::free(geometry);
  return depth;
}

}  // namespace

IconControl::IconControl(QImage icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  if (xcb_connection_t* connection = XConnection(); connection != nullptr) {
    screen_ = std::make_unique<OnScreen>();
    screen_->connection = connection;
  }
}

IconControl::~IconControl() {
  if (screen_ != nullptr && screen_->context != 0 && qGuiApp != nullptr)
    xcb_free_gc(screen_->connection, screen_->context);
}

void IconControl::ShowPixels(const uchar* bits, int width, int height) {
  if (pixels_.constBits() != bits || pixels_.width() != width || pixels_.height() != height)
    pixels_ = QImage(bits, width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
}

void IconControl::Repaint() {
  Compose();
  if (!PutOnScreen()) update(rect());
}

// What a transparent label with the icon showed: the background of the window behind it, the icon
// at the top left, and the copied pixels over both.
void IconControl::Compose() {
  if (shown_.size() != size()) {
    shown_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    behind_ = QImage();
  }
  if (shown_.isNull()) return;
  if (behind_.isNull()) {
    behind_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter composing(&behind_);
    const QWidget* filled = FilledBehind(this);
    composing.setBrushOrigin(-mapTo(filled, QPoint()));
    composing.fillRect(behind_.rect(), filled->palette().brush(filled->backgroundRole()));
    if (!icon_.isNull()) composing.drawImage(0, 0, icon_);
  }
  const int width = std::min(pixels_.width(), shown_.width());
  const int height = std::min(pixels_.height(), shown_.height());
  for (int y = 0; y < shown_.height(); ++y) {
    const auto* back = reinterpret_cast<const std::uint32_t*>(behind_.constScanLine(y));
    auto* out = reinterpret_cast<std::uint32_t*>(shown_.scanLine(y));
    const auto* copied = y < height ? reinterpret_cast<const std::uint32_t*>(pixels_.constScanLine(y)) : nullptr;
    for (int x = 0; x < shown_.width(); ++x)
      out[x] = copied != nullptr && x < width ? Over(copied[x], back[x]) : back[x];
  }
}

// The widget whose X window the control is drawn in: its own if it has one, else the nearest one
// around it that has.
const QWidget* IconControl::DrawnIn() const { return internalWinId() != 0 ? this : nativeParentWidget(); }

// Puts the composed image on the X window at the control's place, a request the server answers
// with nothing; false where there is no X server, the screen is scaled, or the window is of a kind
// that would not show the image as laid out in memory, and Qt paints it instead. Nothing of Qt's
// lies above the control.
bool IconControl::PutOnScreen() {
  if (screen_ != nullptr && devicePixelRatioF() != 1.0) screen_.reset();  // scaled: Qt knows where its pixels go
  if (screen_ == nullptr) return false;
  const QWidget* drawnIn = DrawnIn();
  const WId shownIn = drawnIn != nullptr ? drawnIn->internalWinId() : 0;
  if (shownIn == 0 || shown_.isNull() || !isVisible()) return true;  // painted when first shown
  OnScreen& on = *screen_;
  if (on.window != shownIn) {
    on.window = static_cast<xcb_window_t>(shownIn);
    on.depth = DepthShownAsLaidOut(on.connection, on.window);
    if (on.depth == 0) {
      screen_.reset();
      return false;
    }
    if (on.context != 0) xcb_free_gc(on.connection, on.context);
    on.context = xcb_generate_id(on.connection);
    xcb_create_gc(on.connection, on.context, on.window, 0, nullptr);
  }
  const QPoint at = drawnIn == this ? QPoint() : mapTo(drawnIn, QPoint());
  xcb_put_image(on.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, on.window, on.context,
                static_cast<std::uint16_t>(shown_.width()), static_cast<std::uint16_t>(shown_.height()),
                static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()), 0, on.depth,
                static_cast<std::uint32_t>(shown_.sizeInBytes()), shown_.constBits());
  xcb_flush(on.connection);
  putSincePainted_ = true;
  return true;
}

void IconControl::paintEvent(QPaintEvent*) {
  if (shown_.isNull() || shown_.size() != size()) Compose();
  QPainter painter(this);
  painter.drawImage(0, 0, shown_);
  putSincePainted_ = false;
}

// An exposed window shows Qt's own picture of it again, unpainted; the control's would be that
// of an earlier copy, so it is painted anew first.
bool IconControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && putSincePainted_ && DrawnIn() != nullptr &&
      watched == DrawnIn()->windowHandle())
    update(rect());
  return QWidget::eventFilter(watched, event);
}

void IconControl::showEvent(QShowEvent* event) {
  const QWidget* drawnIn = DrawnIn();
  if (QWindow* shownIn = drawnIn != nullptr ? drawnIn->windowHandle() : nullptr;
      shownIn != nullptr && screen_ != nullptr)
    shownIn->installEventFilter(this);
  QWidget::showEvent(event);
}

void IconControl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) behind_ = QImage();
  QWidget::changeEvent(event);
}

}  // namespace qt::detail
