#pragma once
// Puts top-level windows back together as the screen shows them. Qt grabs one widget at
// a time, but a popup (the format chooser with its shadow window, a box over the main
// window) is a window of its own: each is grabbed, cut to its shape and laid where it
// lies on the screen, later windows above earlier ones.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

namespace toolkit {
class CWindowWnd;
}

namespace window_shots {

class ScreenComposer {
 public:
  // Adds the window above those added before; a hidden or destroyed window adds nothing.
  void Add(const toolkit::CWindowWnd& window);
  // The smallest picture holding every added window; transparent where none lies.
  QImage Compose() const;
  bool Empty() const { return layers_.empty(); }

 private:
  struct Layer {
    QImage picture;
    QPoint at;  // screen coordinates of the picture's top-left corner
  };
  std::vector<Layer> layers_;
};

// The window as it looks on the screen: a translucent window's own image, else what it
// paints, transparent outside its shape (its region).
QImage WindowPicture(const toolkit::CWindowWnd& window);

}  // namespace window_shots
