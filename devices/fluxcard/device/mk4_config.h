// The configuration image of the MK4 card's programmable logic, uploaded byte by byte at
// every probe.
#pragma once

#include <exec/types.h>

constexpr ULONG kMk4ConfigBytes = 59217;
const UBYTE *Mk4ConfigImage();
