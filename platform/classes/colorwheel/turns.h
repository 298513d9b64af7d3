#ifndef TAVRO_CLASSES_COLORWHEEL_TURNS_H
#define TAVRO_CLASSES_COLORWHEEL_TURNS_H
// Angles as fractions of a turn, for the wheel's geometry. Computed here rather than by
// the C library, whose double-precision trigonometry does not run on every processor
// the platform runs on.

namespace tavro::colorwheel {

// The direction of (dx, dy) (y upward) as a fraction of a turn from the x axis, 0 <= t < 1.
double TurnOf(double dx, double dy);
// The sine and cosine of t turns.
void SinCosOfTurn(double t, double *s, double *c);

} // namespace tavro::colorwheel

#endif
