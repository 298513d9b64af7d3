// The card's own commands of fluxcard.device, beside the trackdisk-style set; the sound
// and joystick drivers ask the card through the last three.
#pragma once

#define CNT_CMD_SETFORMAT 0xD001       // io_Length: the unit's new format row
#define CHK_ENCODE 0xD002              // the codec through card memory, without the disk
#define CW_MEMORY_CHECK 0xD003         // the card-memory pattern test: 0 or -1
#define CW_EXTERNAL_CODE 0xD004        // io_Data: a cw_external_code run on the card's task
#define CW_SET_TRACK_ID 0xD005         // io_Data: track IDs for the next format's headers
#define CW_SET_SECTOR_TABLE 0xD006     // io_Data: sector IDs for the next format's headers
#define CW_SET_TRACK_ID_BUFFER 0xD007  // io_Data, io_Length: UWORDs receiving the track IDs a read finds
#define CW_SET_SECTOR_ID_BUFFER 0xD008 // io_Data, io_Length: the same for sector IDs
#define CW_GET_PCI_DEV 0xD009          // answer in io_Data
#define CW_GET_PCI_ADDR 0xD00A
#define CW_GET_SIDS 0xD00B             // bit 0: first SID fitted, bit 1: second

struct FluxCard;

// What CW_EXTERNAL_CODE's io_Data points to.
struct cw_external_code {
    void (*function)(FluxCard *card, void *argument);
    void *argument;
};
static_assert(sizeof(cw_external_code) == 8);
