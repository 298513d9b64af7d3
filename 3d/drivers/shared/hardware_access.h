#ifndef Z3D_DRIVERS_HARDWARE_ACCESS_H
#define Z3D_DRIVERS_HARDWARE_ACCESS_H
// The board's lock for one pixel access of the CPU (depth and stencil reads and writes):
// taken through the driver's own method when the caller does not hold it already, and
// given back when the access ends.
#include <zelt3d/zelt3d.h>

namespace zelt3d_drivers {

class HardwareAccess {
public:
    HardwareAccess(Z3D_DriverInterface *self, Z3D_Context *ctx) : self_(self), ctx_(ctx) {
        if (!ctx_->hwLocked) {
            self_->Z3DDrv_LockHardware(ctx_);
            took_ = true;
        }
    }
    ~HardwareAccess() {
        if (took_) self_->Z3DDrv_UnlockHardware(ctx_);
    }
    HardwareAccess(const HardwareAccess &) = delete;
    HardwareAccess &operator=(const HardwareAccess &) = delete;

private:
    Z3D_DriverInterface *self_;
    Z3D_Context *ctx_;
    bool took_ = false;
};

} // namespace zelt3d_drivers

#endif
