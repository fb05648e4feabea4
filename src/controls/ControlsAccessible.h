#pragma once
// Screen readers and desktop automation see the three controls as the
// standard controls they imitate: a push button (action press), a check box
// (actions toggle and press; checked, or mixed for a greyed box) and a
// grouping, each named by its caption without the access-key marks.

namespace orv::controls {

// Registers the accessibility factory for the controls; safe to call often.
void installControlsAccessibility();

}  // namespace orv::controls
