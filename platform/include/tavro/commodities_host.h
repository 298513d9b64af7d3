#ifndef TAVRO_COMMODITIES_HOST_H
#define TAVRO_COMMODITIES_HOST_H
// The host side of commodities.library: what a user does from the commodities
// controller (tell a program to show, hide, switch off or quit) and which brokers
// exist. Not part of any module's interface.
#include <exec/types.h>
#include <string>
#include <vector>

namespace tavro {

// Sends the command (CXCMD_DISABLE, CXCMD_ENABLE, CXCMD_APPEAR, CXCMD_DISAPPEAR,
// CXCMD_KILL ...) to the named broker's port; false when there is no such broker or it
// has no port.
bool BrokerCommand(const char *name, LONG command);
// The brokers in priority order.
std::vector<std::string> BrokerNames();
// The title the named broker was made with; empty when there is no such broker.
std::string BrokerTitle(const char *name);

} // namespace tavro

#endif
