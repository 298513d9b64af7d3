// The interpreter's trigonometry (math.sin ... math.atan2, the complex powers and what
// random and the gamma functions build on them) is the platform's own: the C library's
// double sin, cos, sincos, tan, atan and atan2 trap on the processors the system runs on.
// The program is linked with these in their place (--wrap, CMakeLists.txt).
#include <tavro/soft_trig.h>

extern "C" {

double __wrap_sin(double x) { return tavro::Sine(x); }
double __wrap_cos(double x) { return tavro::Cosine(x); }
void __wrap_sincos(double x, double *sine, double *cosine) { tavro::SineCosine(x, sine, cosine); }
double __wrap_tan(double x) { return tavro::Tangent(x); }
double __wrap_atan(double x) { return tavro::ArcTangentRounded(x); }
double __wrap_atan2(double y, double x) { return tavro::ArcTangent2(y, x); }

}
