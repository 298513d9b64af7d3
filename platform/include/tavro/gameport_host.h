#ifndef TAVRO_GAMEPORT_HOST_H
#define TAVRO_GAMEPORT_HOST_H
// The host side of the platform's gameport.device: what a test plugs into its two ports
// and how the device is made to refuse. Not part of any module's interface.
#include <devices/gameport.h>
#include <exec/types.h>
#include <vector>

namespace tavro {

// The port's controller reports these events: a waiting read takes as many whole events
// as it has room for, the rest wait for the next read.
void FeedGamePort(ULONG unit, const std::vector<InputEvent> &events);
// Opens of the unit fail (IOERR_OPENFAIL) while refused.
void RefuseGamePortOpen(ULONG unit, bool refused);
// GPD_SETCTYPE or GPD_SETTRIGGER answer this error (0: they succeed).
void SetGamePortCommandError(UWORD command, BYTE error);

struct GamePortUnitState {
    ULONG opens = 0;          // open requests on the unit now
    BYTE controllerType = 0;  // GPCT_*
    GamePortTrigger trigger{};
    ULONG readsPending = 0;   // reads queued and not completed
    ULONG setCommands = 0;    // GPD_SETCTYPE and GPD_SETTRIGGER received since power-on
};
GamePortUnitState InspectGamePort(ULONG unit);
// Forgets events, refusals, errors and settings (a test's power-on).
void ResetGamePort();

} // namespace tavro

#endif
