#pragma once

class QLabel;
class QString;

namespace talvenor {

// Shows `text` in `label` keeping the label's size fixed, grown when a text
// needs more room and never shrunk. A label whose size may change makes its
// parents lay themselves out and repaint whenever its text changes; a figure
// that changes on every frame of a drag (a row count, the earthwork totals)
// should repaint only itself.
void setSteadyText(QLabel& label, const QString& text);

}  // namespace talvenor
