#ifndef TAVRO_TAVROINPUT_STANDIN_H
#define TAVRO_TAVROINPUT_STANDIN_H
// The platform's stand-in for TavroInput: loads a driver by name as the input system does
// (its name and word, its device list, its interface stored into the base), calls its
// ports and keeps every event a driver reports.
#include <tavro/tavroinput.h>
#include <string>
#include <vector>

namespace tavro {

class TavroInput {
public:
    struct Event {
        ULONG kind, index, timeStamp;
        LONG value;
        ULONG deviceId;
    };
    TavroInput();
    ~TavroInput();
    TavroInput(const TavroInput &) = delete;
    TavroInput &operator=(const TavroInput &) = delete;

    // Opens the driver; false when it does not open or is no input driver.
    bool Load(const char *name);
    void Unload();
    TVIDriverBase *Base() const { return base_; }
    TVIDriverIFace *Driver() const { return driver_; }
    // The first word (the first device ID) of every device record of the driver.
    std::vector<ULONG> DeviceIds() const;
    // Events so far (reported from the driver's interrupt code), taken out.
    std::vector<Event> TakeEvents();
    int OpenContexts() const { return contexts_; }

private:
    struct Face {
        TavroInputIFace iface;
        TavroInput *owner;
    };
    static TVIEventContext *Obtain(TavroInputIFace *self);
    static void Release(TavroInputIFace *self, TVIEventContext *context);
    static void Report(TavroInputIFace *self, TVIEventContext *context, ULONG kind, ULONG index, ULONG timeStamp,
                       LONG value, ULONG deviceId);

    Face face_;
    TVIDriverBase *base_ = nullptr;
    TVIDriverIFace *driver_ = nullptr;
    std::vector<Event> events_;
    int contexts_ = 0;
};

} // namespace tavro

#endif
