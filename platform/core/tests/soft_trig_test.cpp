// The platform's own trigonometry against answers worked out by mpmath (the host's python3)
// far beyond double precision: every one rounds correctly, the sign of zero and the
// C library's answers for infinities and NaNs included.
#include <gtest/gtest.h>
#include <tavro/soft_trig.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Plain == is not enough here: it calls 0.0 and -0.0 equal and a NaN unequal to itself. Any NaN
// matches any other.
bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

TEST(SoftTrig, EveryAnswerIsTheCorrectlyRoundedOne) {
    FILE *pipe = popen("python3 '" TRIG_REFERENCE "'", "r");
    ASSERT_NE(pipe, nullptr);
    std::map<std::string, int> checked, wrong;
    char name[16], xs[40], ys[40], answers[40];
    // Each line carries a name, x, y and the answer, so functions of one argument need a filler
    // for y. Reading stops at the first line that does not fit, and the counts below then come out
    // short.
    while (fscanf(pipe, "%15s %39s %39s %39s", name, xs, ys, answers) == 4) {
        const double x = strtod(xs, nullptr), y = strtod(ys, nullptr), want = strtod(answers, nullptr);
        double got;
        if (!strcmp(name, "sin")) {
            got = tavro::Sine(x);
            double s, c;
            tavro::SineCosine(x, &s, &c);
            // The paired call must agree with the separate sine and cosine to the last bit.
            EXPECT_TRUE(Same(s, got) && Same(c, tavro::Cosine(x))) << "sincos " << xs;
        } else if (!strcmp(name, "cos")) {
            got = tavro::Cosine(x);
        } else if (!strcmp(name, "tan")) {
            got = tavro::Tangent(x);
        } else if (!strcmp(name, "atan")) {
            got = tavro::ArcTangentRounded(x);
        } else {
            // Any name not matched above lands here, with x as the first argument.
            got = tavro::ArcTangent2(x, y);
        }
        checked[name]++;
        // The count rises on each mismatch, but only the first five of a function are printed.
        if (!Same(got, want) && wrong[name]++ < 5)
            ADD_FAILURE() << name << "(" << xs << (strcmp(name, "atan2") ? "" : std::string(", ") + ys) << ") = "
                          << std::hexfloat << got << ", not " << want;
    }
    EXPECT_EQ(pclose(pipe), 0) << "python3 with mpmath (scripts/setup) ran";
    for (const char *function : {"sin", "cos", "tan", "atan", "atan2"}) {
        // A function with no lines counts 0, so a reference that printed nothing cannot pass.
        EXPECT_GT(checked[function], 2000) << function;
        EXPECT_EQ(wrong[function], 0) << function << " of " << checked[function];
    }
}

} // namespace
