// The device's trace output is silent; the codecs still name what went wrong where it goes
// wrong, which keeps the failure paths readable.
#pragma once

inline void cw_trace(const char* /*text*/, long /*value*/ = 0) {}
