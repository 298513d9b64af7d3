// What a track codec sees of a unit and its card. The device frame, hardware layer and
// track cache add their own fields to these records; the codecs read only the ones below.
#pragma once

#include <cstdint>

// Recorded samples the host holds as a plain array: reads take them straight from it,
// without a call per sample. Past end every read gives the end mark 0xFF.
struct cw_sample_window {
    const uint8_t* next;
    const uint8_t* end;
};

// The card's memory data register (+0xE0). Every read returns the next recorded sample,
// every write stores the next interval value. The device points these at its PCI byte
// input and output on data_port; tools and tests at card memory held in host memory,
// which also lends its samples as a window for reading.
struct cw_data_register {
    uint8_t (*in)(void* ctx);
    void (*out)(void* ctx, uint8_t value);
    void* ctx;
    cw_sample_window* window = nullptr; // null: every read goes through in
};

struct fluxcard_contr {
    cw_data_register data_reg;
    uint32_t data_port;    // I/O address of the data register
    uint8_t drive_type[2]; // per drive on the card; 2 = 5.25-inch drive
};

enum { CW_MARK_TRACKS = 256, CW_MARK_SECTORS = 40 };

struct cwDevUnit {
    uint16_t unit_num;       // bit 0: the drive on the card
    fluxcard_contr* contr;
    int32_t track;           // cylinder the head is on
    int32_t side;            // head of the track in hand
    int32_t format;          // row of cw_formats
    uint8_t detect_density;  // opened with flag bit 7
    uint8_t disk_hd;         // the density line saw a high-density disk (set by the read)
    uint8_t* track_data;     // buffer the codec decodes into or encodes from
    uint32_t track_data_size; // bytes track_data holds; codecs never go past it
    uint8_t sector_ok[CW_MARK_TRACKS][CW_MARK_SECTORS]; // sectors already decoded good
};

// Device-wide sector and track IDs for the next format (0xFFFF = the codec's own), and
// client buffers that a decode fills with the IDs it finds (null = not recorded).
// gReadIDLimit is the number of 16-bit entries those buffers hold.
extern uint16_t gForceTrack[32];
extern uint16_t gForceSector[32];
extern uint16_t* gReadTrack;
extern uint16_t* gReadSector;
extern int32_t gReadIDLimit;

void cw_reset_forced_ids();

// Sample and value access through the unit's card.
inline uint8_t cw_read_sample(cwDevUnit* unit) {
    cw_data_register& r = unit->contr->data_reg;
    if (cw_sample_window* w = r.window) return w->next < w->end ? *w->next++ : 0xFF;
    return r.in(r.ctx);
}

// Drive type of the unit's drive.
inline uint8_t cw_drive_type(const cwDevUnit* unit) { return unit->contr->drive_type[unit->unit_num & 1]; }

// The marks of the track in hand (cylinder x heads + side), or null when the unit's
// cylinder and side give no valid track index.
uint8_t* cw_track_marks(cwDevUnit* unit);
// Forgets which sectors of the track in hand were decoded good.
void cw_clear_track_marks(cwDevUnit* unit);

// True when sector index k of the track in hand fits in track_data.
bool cw_sector_fits(const cwDevUnit* unit, int k, uint32_t sector_size);
