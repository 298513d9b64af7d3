// Interval writers: plain, and with write precompensation of one or two ticks.
#include "fluxcard/flux_codec.h"

cw_putfunc putfunc = put_normal;

namespace {

inline void out(fluxcard_contr* contr, uint8_t v) { contr->data_reg.out(contr->data_reg.ctx, v); }
inline int bounded(int cls) { return cls < 0 ? 0 : (cls > 2 ? 2 : cls); }

struct Precomp {
    int held = 0;  // class of the interval not yet written
    int start = 0; // shift already applied to its start
};
Precomp gPrecomp1, gPrecomp2;

// A transition between a short interval and a longer one moves s ticks toward the short
// interval's far end, against the peak shift the medium causes there.
void put_late(Precomp& st, int s, fluxcard_contr* contr, const uint8_t values[3], int cls) {
    cls = bounded(cls);
    int shift = 0;
    if (st.held > 0 && cls == 0) shift = s;
    else if (st.held == 0 && cls > 0) shift = -s;
    out(contr, static_cast<uint8_t>(values[st.held] + st.start - shift));
    st.held = cls;
    st.start = shift;
}

} // namespace

void put_normal(fluxcard_contr* contr, const uint8_t values[3], int cls) { out(contr, values[bounded(cls)]); }
void put_precomp(fluxcard_contr* contr, const uint8_t values[3], int cls) { put_late(gPrecomp1, 1, contr, values, cls); }
void put_precomp_5(fluxcard_contr* contr, const uint8_t values[3], int cls) { put_late(gPrecomp2, 2, contr, values, cls); }

void codec_put_run(cwDevUnit* unit, const uint8_t values[3], int cls, int n) {
    for (int i = 0; i < n; ++i) putfunc(unit->contr, values, cls);
}

void codec_put_seq(cwDevUnit* unit, const uint8_t values[3], const uint8_t* classes, int len, int n) {
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < len; ++i) putfunc(unit->contr, values, classes[i]);
}
