// The scalar operator kernels (two bytes at a time in 32-bit words) and the table both
// halves share.
#include <vidcore/operator_kernels.h>
#include <vidcore/vidcore_base.h>

namespace vidcore {
namespace {

const ULONG kLanes = 0x00FF00FF;

// mul() on the two lanes of a masked word; the factor is one lane's value.
ULONG Mul(ULONG lanes, ULONG a) { return ((lanes * a) >> 8) & kLanes; }
// Per-lane sum limited to 255: a lane that carried into bit 8 becomes 0xFF.
ULONG Sat(ULONG sum) {
    const ULONG carry = (sum >> 8) & 0x00010001;
    return (sum | (carry * 0xFF)) & kLanes;
}

// The new destination byte from s, d, sa, da, per operator (a whole word at a time:
// even and odd lanes separately).
template <ULONG (*Lane)(ULONG s, ULONG d, ULONG sa, ULONG da)>
void Scalar(ULONG count, ULONG *destination, const ULONG *source) {
    for (ULONG k = 0; k < count; k++) {
        const ULONG s = source[k], d = destination[k];
        const ULONG sa = s >> 24, da = d >> 24;
        const ULONG even = Lane(s & kLanes, d & kLanes, sa, da);
        const ULONG odd = Lane((s >> 8) & kLanes, (d >> 8) & kLanes, sa, da);
        destination[k] = even | odd << 8;
    }
}

ULONG Over(ULONG s, ULONG d, ULONG sa, ULONG) { return Sat(s + Mul(d, 255 - sa)); }
ULONG OverReverse(ULONG s, ULONG d, ULONG, ULONG da) { return Sat(d + Mul(s, 255 - da)); }
ULONG In(ULONG s, ULONG, ULONG, ULONG da) { return Mul(s, da); }
ULONG InReverse(ULONG, ULONG d, ULONG sa, ULONG) { return Mul(d, sa); }
ULONG Out(ULONG s, ULONG, ULONG, ULONG da) { return Mul(s, 255 - da); }
ULONG OutReverse(ULONG, ULONG d, ULONG sa, ULONG) { return Mul(d, 255 - sa); }
ULONG Atop(ULONG s, ULONG d, ULONG sa, ULONG da) { return Sat(Mul(s, da) + Mul(d, 255 - sa)); }
ULONG AtopReverse(ULONG s, ULONG d, ULONG sa, ULONG da) { return Sat(Mul(d, sa) + Mul(s, 255 - da)); }
ULONG Xor(ULONG s, ULONG d, ULONG sa, ULONG da) { return Sat(Mul(s, 255 - da) + Mul(d, 255 - sa)); }
ULONG Plus(ULONG s, ULONG d, ULONG, ULONG) { return Sat(d + s); }

} // namespace

void OperatorNothing(ULONG, ULONG *, const ULONG *) {}

const OperatorKernel OperatorKernelTable[2 * OPERATOR_COUNT] = {
    OperatorNothing, OperatorNothing, OperatorNothing, VectorOver, VectorOverReverse, VectorIn, VectorInReverse,
    VectorOut, VectorOutReverse, VectorAtop, VectorAtopReverse, VectorXor, VectorPlus,
    OperatorNothing, OperatorNothing, OperatorNothing, Scalar<Over>, Scalar<OverReverse>, Scalar<In>,
    Scalar<InReverse>, Scalar<Out>, Scalar<OutReverse>, Scalar<Atop>, Scalar<AtopReverse>, Scalar<Xor>,
    Scalar<Plus>,
};

OperatorKernel PickCpuRoutine(ULONG optionFlags, ULONG op) {
    return OperatorKernelTable[(optionFlags & OPTF_VECTORUNIT) ? op : OPERATOR_SCALAR_BASE + op];
}

} // namespace vidcore
