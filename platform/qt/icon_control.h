// The icon control's widget: its icon over the background of the window around it, and, once the
// program has copied pixels onto the control, those pixels over both, composed into one image made
// once. A copy onto a window's context draws at once, as on Windows: on an X server the image is
// put on the window at the control's place directly, one request that the server answers with
// nothing, so that a drawing tick of the About box allocates nothing (a repaint through Qt's
// backing store allocates regions, painters, events and replies on every frame). Elsewhere, and
// whenever Qt paints the window itself, the control paints only its own rectangle from the image.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

namespace qt::detail {

class IconControl final : public QWidget {
 public:
  IconControl(QImage icon, QWidget* parent);
  ~IconControl() override;

  // Shows the layer's buffer of the control, wrapped rather than copied; wraps it again only when
  // the buffer itself changes.
  void ShowPixels(const uchar* bits, int width, int height);
  // Shows the buffer's present pixels: put on the screen at once on an X server, otherwise marks
  // the control's own rectangle for painting.
  void Repaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct OnScreen;  // the X server's connection, window, graphics context and depth

  void Compose();
  const QWidget* DrawnIn() const;
  bool PutOnScreen();

  QImage icon_;                       // the icon resource as decoded
  QImage behind_;                     // the background and the icon; made at first use and after a palette change
  QImage pixels_;                     // wraps the layer's buffer; null until the first copy
  QImage shown_;                      // the pixels over what is behind them, made once, composed after every copy
  std::unique_ptr<OnScreen> screen_;  // on an X server only
  bool putSincePainted_ = false;      // Qt's own picture of the control is older than the screen's
};

}  // namespace qt::detail
