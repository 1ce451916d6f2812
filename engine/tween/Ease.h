#pragma once
// Easing curves: how a tween's progress in [0, 1] maps to the share of the way covered.
namespace engine {

/// Linear (the default), and the back curves that overshoot by the standard 1.70158.
enum class Ease { Linear, OutBack, InBack };

/// The eased share for progress `t` in [0, 1]; 0 at 0 and 1 at 1 for every curve, outside [0, 1] between
/// for the back curves.
float ApplyEase(Ease ease, float t);

}  // namespace engine
