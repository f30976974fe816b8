/*
 * Keeps a progress bar's position within 0 to 100 and paints it as a round-ended track, a
 * proportional fill and optional text. SetPosition stores through set_position, and only an actual
 * change repaints, notifies screen readers and raises the change event. DrawFace sizes the fill
 * with FilledWidth.
 */
#include "xcgui/src/progress_bar.h"

#include <algorithm>

#include "xcgui/src/accessible.h"
#include "xcgui/src/canvas.h"

namespace xcgui {

void ProgressBar::set_position(int position) { position_ = std::clamp(position, 0, 100); }

// Clamping happens before the comparison, so setting 150 while at 100 stores 100 again and raises
// no repaint or event.
void ProgressBar::SetPosition(int position) {
  int before = position_;
  set_position(position);
  if (position_ == before) return;
  Invalidate();
  NotifyAccessible(*this, EVENT_OBJECT_VALUECHANGE);
  Raise(XE_PROGRESSBAR_CHANGE, {position_});
}

int ProgressBar::FilledWidth() const {
  if (position_ == 0) return 0;
  // The fill is never narrower than the bar's height, so its rounded ends still form a full end.
  // For example, width 200, height 10 and position 3 give 6, which is raised to 10.
  return std::max(width() * position_ / 100, std::min(height(), width()));
}

void ProgressBar::DrawFace(Canvas& canvas, const RECT& rect) {
  // Track and fill are bars with round ends: the corner radius is half the height.
  float radius = (rect.bottom - rect.top) / 2.0f;
  // The default track and border are drawn only when DrawBkImages reports that it drew nothing.
  // The fill and text are painted either way.
  if (!DrawBkImages(canvas, rect)) {
    if (!bk_transparent()) canvas.FillRoundRect(rect, radius, style().background_color.value_or(0xFFE6E6E6));
    if (draw_border()) {
      // The stroke is centred on the edge, so the frame is shrunk by half the pen width to keep it
      // inside rect. A width of 2 gives a 1-pixel inset, a 2-pixel pen and a radius one smaller.
      float inset = style().border_width.value_or(1) / 2.0f;
      ShapeRect edge = {rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
      canvas.FrameRoundRect(edge, radius - inset, BorderColor(), inset * 2);
    }
  }
  RECT filled = rect;
  filled.right = rect.left + FilledWidth();
  canvas.FillRoundRect(filled, radius, style().bar_color.value_or(0xFF1E88E5));
  // The text is painted after the fill so that it stays readable on top of it.
  if (!text().empty()) {
    canvas.DrawLine(text(), rect, Font(), style().color.value_or(0xFF000000),
                    style().text_align.value_or(TextAlign::kCenter));
  }
}

}  // namespace xcgui
