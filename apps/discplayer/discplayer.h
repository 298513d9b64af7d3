/*
 * Joins the parts of the CD player through free functions, shared globals and a few plain records.
 * Start-up fills gLib, gOptions and gSettings, which the parts then read directly. The drive has
 * to be opened before a SCSI command can run, and discplayer_cd_check_disc has to find a disc
 * before the table-of-contents queries give answers. Tracks are addressed there by an index from
 * 0, not by their number on the disc. The window and control functions pass one PlayerWindow
 * around, which carries the play lists, the disc texts and the player state.
 */
#ifndef DISCPLAYER_H
#define DISCPLAYER_H
// discplayer, the CD player: its records, settings and the operations its parts share.
#include <exec/lists.h>
#include <exec/nodes.h>
#include <exec/semaphores.h>
#include <exec/types.h>
#include <cstdarg>
#include <cstddef>

// Only pointers to these types appear below, so naming them is enough and a file that includes
// this header need not pull in the library headers.
struct DOSIFace;
struct IntuitionIFace;
struct GfxIFace;
struct GadToolsIFace;
struct UtilityIFace;
struct KeymapIFace;
struct IconIFace;
struct InputIFace;
struct LocaleIFace;
struct TimerIFace;
struct SocketIFace;
struct Screen;
struct Window;
struct Gadget;
struct Menu;
struct NewMenu;
struct DrawInfo;
struct TextFont;
struct Image;
struct DiskObject;
struct RDArgs;
struct IClass;
struct TagItem;
struct Task;
struct MsgPort;
struct IOStdReq;
struct TimeRequest;
struct RastPort;

// ---- error codes and texts

enum : LONG {
    DP_ERR_NO_MSGPORT = 30001,
    DP_ERR_NO_IOREQUEST,
    DP_ERR_BAD_BOARD,
    DP_ERR_BAD_UNIT,
    DP_ERR_OPEN_DEVICE,
    DP_ERR_DISC_CHANGED,
    DP_ERR_COMMAND,
    DP_ERR_NO_TOC,
    DP_ERR_NO_AUDIO,
    DP_ERR_NOT_AUDIO,
    DP_ERR_BAD_TRACK,
    DP_ERR_NOT_CDROM,
    DP_ERR_NOT_SCSI2,
    DP_ERR_NO_SOCKETS,
    DP_ERR_NO_SOCKET_SIGNAL,
    DP_ERR_NO_BREAK_SIGNAL,
    DP_ERR_TIMED_OUT,
    DP_ERR_REFUSED,
    DP_ERR_UNREACHABLE,
    DP_ERR_NO_CONNECT,
    DP_ERR_UNKNOWN_HOST,
    DP_ERR_UNKNOWN_PROTOCOL,
    DP_ERR_NO_SOCKET,
    DP_ERR_NO_PUBSCREEN,
    DP_ERR_NO_FONT,
    DP_ERR_NO_VISUALINFO,
    DP_ERR_NO_CONTEXT,
    DP_ERR_NO_MENUS,
    DP_ERR_NO_MENU_LAYOUT,
    DP_ERR_NO_GADGETS,
    DP_ERR_NO_WINDOW,
    DP_ERR_NO_INTUITION,
    DP_ERR_NO_GRAPHICS,
    DP_ERR_NO_GADTOOLS,
    DP_ERR_NO_UTILITY,
    DP_ERR_OLD_SYSTEM,
    DP_ERR_NO_TIMER_PORT,
    DP_ERR_NO_TIMER_REQUEST,
    DP_ERR_NO_TIMER,
    DP_ERR_NO_KEYMAP,
    DP_ERR_NO_RESOURCE,
    // Equal to what counting on from 30001 gives here. A code inserted above moves the ones after
    // it but not this one, so the code before it would then also be 30042 and the compiler would
    // accept the duplicate.
    DP_ERR_REGISTRY = 30042,
};
// These carry the numbers of the matching AmigaDOS errors. They lie far below 30001, so one LONG
// result can hold either a system code or one of the player's own without a clash.
constexpr LONG DP_NO_MEMORY = 103, DP_EXISTS = 203, DP_NOT_FOUND = 205, DP_BAD_NUMBER = 115, DP_BAD_OBJECT = 212;

constexpr LONG DP_VERSION = 53, DP_REVISION = 10;
extern const char kProgramName[]; // "discplayer"

CONST_STRPTR discplayer_get_string(LONG number);
void discplayer_error_text(LONG code, CONST_STRPTR extra, STRPTR buffer, ULONG size);
void discplayer_open_catalog();
void discplayer_close_catalog();
// Catalog texts are format strings: only %s, %c, %d, %u, %x, %X and %D (with the flags,
// width and 'l' the texts use) take arguments; any other conversion is copied as text, so
// that a translation cannot make the program read arguments that are not there.
void discplayer_vformat(STRPTR buffer, ULONG size, CONST_STRPTR format, va_list args);
void discplayer_format(STRPTR buffer, ULONG size, CONST_STRPTR format, ...);

// ---- options and settings

struct PlayerOptions {
    char device[256];
    ULONG unit;
    char *pubscreen;
    ULONG buffer_memory_type;
    ULONG list_size;
    DiskObject *icon;
    char *user, *proxy, *url, *cache_dir;
    UWORD use_cddb;
    LONG args[14];
    RDArgs *parsed_args;
    ULONG drive_flags;
};
struct PlayerSettings {
    char dos_device[256];
    bool has_dos_device;
    ULONG peek_time;
    LONG skip;
    // The drive functions read this at every call, so a change takes effect with the next one. It
    // redirects playing, stopping, the position and the volume to the digital path;
    // discplayer_cd_pause and discplayer_cd_resume do not look at it and address the drive itself.
    bool use_digital;
    char cddb_user[128];
    char cddb_host_word[128];
    char proxy_host[256];
    ULONG proxy_port;
    char server_host[256];
    ULONG server_port;
    char server_path[512];
    char cache_directory[256];
};
extern PlayerOptions gOptions;
extern PlayerSettings gSettings;

void discplayer_default_options();
// Tool types of the program's icon, then (from the Shell) the arguments; false when the
// argument parser failed (its code in *error).
bool discplayer_read_options(bool fromShell, LONG *error);
void discplayer_parse_network_options();
void discplayer_clamp_settings();
void discplayer_resolve_dosdev();
void discplayer_free_options();

// ---- platform libraries the parts share (set at start-up)

struct Libraries {
    DOSIFace *dos;
    IntuitionIFace *intuition;
    GfxIFace *graphics;
    GadToolsIFace *gadtools;
    UtilityIFace *utility;
    KeymapIFace *keymap;
    IconIFace *icon;
    InputIFace *input;
    LocaleIFace *locale;
    SocketIFace *socket;
    TimerIFace *timer;
    ULONG dosVersion, dosRevision;
};
extern Libraries gLib;

// ---- registry, sockets, timer, pool

LONG discplayer_open_registry();
LONG discplayer_register_drive(CONST_STRPTR device, ULONG unit);
void discplayer_unregister_drive();
LONG discplayer_open_sockets();
void discplayer_close_sockets();
bool discplayer_net_available();
extern LONG gSocketErrno;
LONG discplayer_open_timer();
void discplayer_close_timer();
void discplayer_timer_start(ULONG seconds, ULONG micros);
extern ULONG gTimerSignals;
LONG discplayer_pool_create();
void discplayer_pool_delete();
APTR discplayer_pool_alloc(ULONG size); // cleared
void discplayer_pool_free(APTR block);
char *discplayer_pool_strdup(CONST_STRPTR text);

// ---- the drive

struct CdPosition {
    // The drive's 16-byte answer to the sub-channel command is stored straight into this record,
    // so the order and sizes of the fields are fixed by SCSI. Single bytes throughout leave no
    // room for padding.
    UBYTE reserved;
    UBYTE audio_status;
    UBYTE length[2];
    UBYTE format;
    UBYTE adr_control;
    UBYTE track;
    UBYTE index;
    // The command asks for minute, second and frame form, so the four bytes are an unused one,
    // then minutes, seconds and frames.
    UBYTE abs_address[4];
    UBYTE rel_address[4];
};
static_assert(sizeof(CdPosition) == 16);
// The values are the audio status bytes SCSI defines. AS_NONE is also what
// discplayer_cd_audio_status returns when the position cannot be read, so it does not prove that
// the drive answered.
enum : UBYTE { AS_PLAYING = 0x11, AS_PAUSED = 0x12, AS_COMPLETED = 0x13, AS_ERROR = 0x14, AS_NONE = 0x15 };

// Returns 0 or an error code. DP_ERR_NOT_SCSI2 is special: the drive is then open and usable, and
// discplayer_cd_close is still due. After the other errors everything is already released. The
// error text is written only when the device does not open, the inquiry fails or the unit is no
// CD-ROM drive.
LONG discplayer_cd_open(CONST_STRPTR device, ULONG unit, ULONG flags, ULONG bufferMemType, STRPTR errorText,
                        ULONG size);
void discplayer_cd_close();
// Waits until the drive has finished, so the command block and data may live on the caller's
// stack.
LONG discplayer_scsi_command(UBYTE flags, const UBYTE *cdb, UWORD length, APTR data, ULONG dataLength);
// The result is no error code: 1 means that a disc has come or gone since the last call, 0 that
// nothing changed. Calling it repeatedly is what keeps the table of contents up to date.
LONG discplayer_cd_check_disc(bool *present);
// The offset is in seconds from the start of the track and is cut to the track's length. This one
// ends with the track, while discplayer_cd_play_from runs on to the end of the last audio track.
LONG discplayer_cd_play_track(LONG index, ULONG offset);
LONG discplayer_cd_play_from(LONG index, ULONG offset);
LONG discplayer_cd_stop();
LONG discplayer_cd_pause();
LONG discplayer_cd_resume();
LONG discplayer_cd_position(CdPosition *position);
UBYTE discplayer_cd_audio_status();
LONG discplayer_cd_set_volume(ULONG volume);
// Unlike its neighbours this returns 1 for success and 0 for failure, and it sets the volume to 0
// when it fails.
LONG discplayer_cd_get_volume(ULONG *volume);
LONG discplayer_cd_toggle_tray();
LONG discplayer_toc_track_count(LONG *count);
// The disc's own number for index 0, or 0 without a valid table. A disc need not begin with track
// 1, so the number of index i is this value plus i.
LONG discplayer_toc_first_track();
LONG discplayer_toc_first_audio(LONG *index);
LONG discplayer_toc_last_audio(LONG *index);
bool discplayer_toc_is_audio(LONG index);
LONG discplayer_toc_track_start(LONG index, ULONG *frames);
ULONG discplayer_toc_track_seconds(LONG index);
LONG discplayer_toc_disc_seconds(ULONG *seconds);
ULONG discplayer_toc_total_seconds();
LONG discplayer_disc_id(ULONG *id);
// The descriptor bytes of TOC entry i (0 .. n + 1), or null without a valid TOC.
const UBYTE *discplayer_toc_entry(LONG index);
LONG discplayer_toc_last_index(); // n = last - first; -1 without TOC

// ---- lists

struct PlayList;
struct PlayEntry {
    // Kept as the first member so that a node pointer taken from the Exec list is also the address
    // of its entry.
    Node node;
    LONG track;
    char *title;
    PlayList *owner;
    PlayEntry *root;
    ULONG references;
};
struct PlayList {
    List list;
    ULONG count;
    PlayEntry *current;
};
LONG discplayer_build_track_list(PlayList **out, struct DiscInfo *info);
LONG discplayer_shuffle_list(PlayList *source, PlayList **out);
PlayList *discplayer_list_new();
void discplayer_list_free(PlayList *list);
PlayEntry *discplayer_entry_copy(PlayEntry *entry);
void discplayer_list_move(PlayList *list, PlayEntry *entry);
void discplayer_entry_free(PlayEntry *entry);
PlayEntry *discplayer_list_find_track(PlayList *list, LONG track);
LONG discplayer_list_count(PlayList *list, ULONG *count);
PlayEntry *discplayer_list_current(PlayList *list);
LONG discplayer_list_current_track(PlayList *list, LONG *track);
PlayEntry *discplayer_list_next(PlayList *list);
PlayEntry *discplayer_list_previous(PlayList *list);
PlayEntry *discplayer_list_last(PlayList *list);
LONG discplayer_list_select(PlayList *list, ULONG n);
LONG discplayer_list_current_index(PlayList *list, ULONG *n);
void discplayer_random_seed();
ULONG discplayer_random(ULONG n);
extern LONG gRandomSeed;

// ---- the window

enum GadgetId : UWORD {
    // The values from here to GID_TRACK1 follow from counting, so a gadget added in between shifts
    // the track ids and uses up room below GID_COUNT.
    GID_POSITION = 2,
    GID_PAUSE,
    GID_PLAY,
    GID_STOP,
    GID_PREVIOUS,
    GID_NEXT,
    GID_EJECT,
    GID_VOLUME,
    GID_MESSAGES,
    GID_SHUFFLE,
    GID_MODE,
    GID_REPEAT,
    // The range holds 32 ids, the same number as the rows of track_labels; the two have to grow
    // together.
    GID_TRACK1, // 14 .. 45
    // The size of the arrays indexed by gadget id, so an id must stay below 47. Ids 0, 1 and 46
    // have no name here, but their slots exist.
    GID_COUNT = 47,
};
enum PlayMode : ULONG { MODE_CONTINUE = 0, MODE_PROGRAM = 1, MODE_TRACK = 2 };

struct DiscInfo;
struct PlayerWindow {
    Screen *screen;
    Window *window;
    APTR visual_info;
    Gadget *gadget_list;
    Gadget *last_gadget;
    Gadget *gadgets[GID_COUNT];
    struct {
        UBYTE kind;
        UBYTE key;
    } shortcuts[GID_COUNT];
    RastPort *measure;
    TextFont *font;
    WORD display_left, display_top, display_width, display_height;
    // Room for three characters and the terminator in a label.
    char track_labels[32][4];
    List messages;
    ULONG message_count;
    NewMenu *menu_description;
    Menu *menu_strip;
    char lines[2][100];
    // player state
    LONG current_track;
    ULONG position;
    ULONG disc_length;
    UWORD restart_pending;
    UWORD repeat;
    UWORD new_program;
    LONG track_length;
    ULONG last_status;
    PlayList *disc_list;
    PlayList *play_list;
    ULONG play_mode;
    DrawInfo *draw_info;
    APTR images[6];
    char title[256];
    CONST_STRPTR mode_labels[4];
    RastPort *text_rp;
    RastPort *inverse_rp;
    // what the program keeps besides
    DiscInfo *disc_info;
    bool quit;
};

LONG discplayer_window_open(CONST_STRPTR pubscreen, ULONG listSize, PlayerWindow **out);
void discplayer_window_close(PlayerWindow *pw);
void discplayer_set_line(PlayerWindow *pw, ULONG line, CONST_STRPTR format, ...);
void discplayer_draw_line(PlayerWindow *pw, ULONG line);
void discplayer_draw_display(PlayerWindow *pw);
void discplayer_log(PlayerWindow *pw, CONST_STRPTR format, ...);
void discplayer_log_error(PlayerWindow *pw, LONG code, CONST_STRPTR format, ...);
void discplayer_set_gadget(PlayerWindow *pw, ULONG id, const TagItem *tags);
void discplayer_set_gadget_tags(PlayerWindow *pw, ULONG id, ULONG tag1, ...);
void discplayer_update_buttons(PlayerWindow *pw, ULONG status);
LONG discplayer_open_image_class();
void discplayer_close_image_class();
bool discplayer_rmb_held();
void discplayer_set_title(PlayerWindow *pw, CONST_STRPTR format, ...);

// ---- control

void discplayer_event_loop(PlayerWindow *pw);
LONG discplayer_command(PlayerWindow *pw, ULONG id, ULONG eventClass, ULONG code, ULONG qualifier);
LONG discplayer_select_entry(PlayerWindow *pw, ULONG index);
void discplayer_show_entry(PlayerWindow *pw);
void discplayer_program_track(PlayerWindow *pw, LONG track);

// ---- digital playback

LONG discplayer_ahi_open(CONST_STRPTR dosdev, CONST_STRPTR device, ULONG unit);
void discplayer_ahi_close();
LONG discplayer_ahi_play_track(LONG index);
LONG discplayer_ahi_handle_reply();
LONG discplayer_ahi_pause();
LONG discplayer_ahi_stop();
LONG discplayer_ahi_seek(ULONG seconds);
LONG discplayer_ahi_position(CdPosition *position);
void discplayer_ahi_set_volume(ULONG volume);
ULONG discplayer_ahi_get_volume();
bool discplayer_ahi_is_playing();
ULONG discplayer_ahi_signal_mask();
LONG discplayer_set_track_times(LONG index);
// What the digital path follows at a track's end (Part of the player state).
void discplayer_ahi_set_follow(ULONG playMode, bool repeat, PlayList *list);

// ---- CD database

struct TrackInfo {
    // A MinNode lacks the type, priority and name of a full Node, so these records belong in a
    // MinList such as DiscInfo's, not in a List as the play entries do.
    MinNode node;
    LONG number;
    char *title;
    char *extended;
};
struct DiscInfo {
    char *title;
    char *extended;
    MinList tracks;
};
LONG discplayer_get_disc_info(PlayerWindow *pw, DiscInfo **out);
LONG discplayer_read_cache(PlayerWindow *pw, DiscInfo **out);
LONG discplayer_lookup(PlayerWindow *pw, DiscInfo **out);
void discplayer_free_disc_info(DiscInfo *info);
TrackInfo *discplayer_find_track_info(DiscInfo *info, LONG number);
LONG discplayer_append_text(char **text, CONST_STRPTR addition);
// The URL encoding of a request's query (area of `size` bytes, always terminated).
void discplayer_url_encode(CONST_STRPTR source, STRPTR area, ULONG size);

#endif
