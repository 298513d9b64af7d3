// The player's behaviour: the event loop, the poll of the drive, disc changes, the play
// modes, and the commands of gadgets, keys and menus.
#include "discplayer.h"
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <dos/dos.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <libraries/gadtools.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <interfaces/gadtools.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <interfaces/keymap.h>
#include <interfaces/timer.h>
#include <cstring>

namespace {

// State of a track number being typed: Character collects the digits, TypedNumberDue decides when
// the typist has finished, and CommitTyped uses the number and sets it back to -1.
struct Loop {
    LONG pending = -1; // the typed track number, -1 for none
    // Time of the latest digit. The half-second wait in TypedNumberDue is measured from here, so
    // each further digit extends it.
    TimeVal digitTime{};
};
Loop gLoop;

constexpr ULONG kMakeVisible = 2; // the screen-positioning call's "make this rectangle visible"
constexpr ULONG kShift = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;

ULONG Minutes(ULONG s) { return s / 60; }
ULONG Seconds(ULONG s) { return s % 60; }

// The field and the slider are set together, because RunningTimes moves the slider only when the
// drive's second differs from the field.
void SetPosition(PlayerWindow *pw, ULONG position) {
    pw->position = position;
    discplayer_set_gadget_tags(pw, GID_POSITION, GTSC_Top, position, TAG_DONE);
}

// The disabled state is more than looks: discplayer_command refuses a disabled gadget with 0, and
// Following takes that 0 for the end of the list. Call this after a change to the list or its
// current entry.
void SetNeighbours(PlayerWindow *pw) {
    discplayer_set_gadget_tags(pw, GID_PREVIOUS, GA_Disabled, discplayer_list_previous(pw->play_list) == nullptr,
                               TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_NEXT, GA_Disabled, discplayer_list_next(pw->play_list) == nullptr, TAG_DONE);
}

void ClearLines(PlayerWindow *pw) {
    discplayer_set_line(pw, 0, "");
    discplayer_set_line(pw, 1, "");
}

// rel_address holds minutes at 1 and seconds at 2, so 3:25 in the track gives 3 * 60 + 25 = 205,
// the unit of position and of the slider.
void RunningTimes(PlayerWindow *pw, const CdPosition &p) {
    const ULONG inTrack = ULONG(p.rel_address[1]) * 60 + p.rel_address[2];
    discplayer_set_line(pw, 1, "%02ld:%02ld/%02ld:%02ld         %02ld:%02ld/%02ld:%02ld", LONG(p.rel_address[1]),
                        LONG(p.rel_address[2]), LONG(Minutes(ULONG(pw->track_length))),
                        LONG(Seconds(ULONG(pw->track_length))), LONG(p.abs_address[1]), LONG(p.abs_address[2]),
                        LONG(Minutes(pw->disc_length)), LONG(Seconds(pw->disc_length)));
    // The poll may come several times a second; the slider is redrawn only when the second has
    // changed.
    if (inTrack != pw->position) {
        pw->position = inTrack;
        if (gSettings.use_digital) {
            // A scroller's top runs up to total less visible. With one visible unit, the total is
            // one more than the track's seconds so that the last second can be reached.
            discplayer_set_gadget_tags(pw, GID_POSITION, GTSC_Top, inTrack, GTSC_Total, ULONG(pw->track_length) + 1,
                                       TAG_DONE);
        } else if (!pw->window->UserPort->mp_MsgList.lh_Head->ln_Succ) {
            // A list is empty when its head node has no successor. While messages still wait at
            // the window's port the slider is left where it is, since one of them may be the user
            // moving it; the field has already been updated.
            discplayer_set_gadget_tags(pw, GID_POSITION, GTSC_Top, inTrack, TAG_DONE);
        }
    }
}

// The digital player picks the next track by itself at a track's end, from these three values.
// Pass them on again after changing mode, repeat or list. It keeps the list's pointer only; the
// window still owns the list.
void FollowDigital(PlayerWindow *pw) { discplayer_ahi_set_follow(pw->play_mode, pw->repeat != 0, pw->play_list); }

// Plays the current entry's track from the position: as one track in Track mode, else on
// to the end of the disc.
void PlayFromPosition(PlayerWindow *pw) {
    LONG track;
    // Without a current entry nothing starts, and a pending restart stays pending.
    if (!discplayer_list_current_track(pw->play_list, &track)) return;
    FollowDigital(pw);
    if (pw->play_mode == MODE_TRACK) discplayer_cd_play_track(track, pw->position);
    else discplayer_cd_play_from(track, pw->position);
    // The start above used the position, so a slider move made while paused has now been honoured.
    pw->restart_pending = 0;
}

// Takes ownership of the new list. play_list is often just another name for disc_list, which must
// outlive it, so the old list is freed only when it is a separate programmed or shuffled one.
void ReplacePlayList(PlayerWindow *pw, PlayList *list) {
    if (pw->play_list && pw->play_list != pw->disc_list) discplayer_list_free(pw->play_list);
    pw->play_list = list;
}

// Puts the window in its discless state. keepLines is for a caller that has already written its
// own explanation on the two display lines.
void NoDisc(PlayerWindow *pw, bool keepLines) {
    for (int k = 0; k < 32; k++) discplayer_set_gadget_tags(pw, GID_TRACK1 + k, GA_Disabled, TRUE, TAG_DONE);
    if (!keepLines) {
        discplayer_set_line(pw, 0, discplayer_get_string(110));
        discplayer_set_line(pw, 1, discplayer_get_string(111));
    }
    SetPosition(pw, 0);
    // This must come before disc_list is freed: the comparison inside tells a separate list from
    // the disc's own, and a shared list would otherwise be freed twice.
    ReplacePlayList(pw, nullptr);
    discplayer_list_free(pw->disc_list);
    pw->disc_list = pw->play_list = nullptr;
    pw->new_program = 1;
    discplayer_set_gadget_tags(pw, GID_PREVIOUS, GA_Disabled, TRUE, TAG_DONE);
    discplayer_set_gadget_tags(pw, GID_NEXT, GA_Disabled, TRUE, TAG_DONE);
    discplayer_update_buttons(pw, AS_NONE);
}

// Logs a text line by line. "a\n\nb" gives three log lines, the middle one empty; a newline at the
// very end adds none.
void LogLines(PlayerWindow *pw, const char *text) {
    if (!text) return;
    char line[512];
    while (*text) {
        const char *end = strchr(text, '\n');
        size_t n = end ? size_t(end - text) : strlen(text);
        // A line longer than 511 characters is cut to fit the buffer. The rest of it is dropped,
        // because the text pointer moves on past the newline and not past the copied part.
        if (n >= sizeof line) n = sizeof line - 1;
        memcpy(line, text, n);
        line[n] = 0;
        // The text comes from outside, so it goes in as an argument; as the format itself, a
        // percent sign in it would be read as a conversion.
        discplayer_log(pw, "%s", line);
        text = end ? end + 1 : text + strlen(text);
    }
}

// The drive counts tracks by their disc numbers, the lists from 0: on a disc whose first track is
// 1, drive track 3 is index 2.
LONG DriveTrackIndex(const CdPosition &p) { return LONG(p.track) - discplayer_toc_first_track(); }

// Selects the drive's track alone: selecting shows the entry and logs its title.
void FollowDrive(PlayerWindow *pw, const CdPosition &p) {
    // Entries are selected by place in the list, not by track, so the place is counted by walking
    // to the entry found: the third node gives 2. A track that is not in the list leaves 0, the
    // first entry.
    ULONG i = 0;
    if (PlayEntry *e = discplayer_list_find_track(pw->play_list, DriveTrackIndex(p)))
        for (Node *n = pw->play_list->list.lh_Head; n->ln_Succ && reinterpret_cast<PlayEntry *>(n) != e; n = n->ln_Succ)
            i++;
    discplayer_select_entry(pw, i);
    // This follows the selection because selecting sets track_length, which the times and the
    // slider use, and writes the plain lengths on the line that the running times then replace.
    RunningTimes(pw, p);
}

void DiscChange(PlayerWindow *pw, bool present, const CdPosition &p, bool positionRead) {
    discplayer_set_title(pw, discplayer_get_string(0), kProgramName);
    // The old disc's information goes first, so that the early returns below do not leave it
    // standing for a disc that is gone.
    discplayer_free_disc_info(pw->disc_info);
    pw->disc_info = nullptr;
    if (!present) return NoDisc(pw, false);
    discplayer_log(pw, "");
    DiscInfo *info = nullptr;
    // Information about the disc is optional: if the lookup fails the pointer stays null, and the
    // disc is still listed and can be played, without titles.
    if (discplayer_get_disc_info(pw, &info) == 0) pw->disc_info = info;
    PlayList *list = nullptr;
    if (LONG r = discplayer_build_track_list(&list, pw->disc_info)) {
        // A disc without audio tracks gets its own two lines, and NoDisc is told to keep them.
        if (r == DP_ERR_NO_AUDIO) {
            discplayer_set_line(pw, 0, discplayer_get_string(70));
            discplayer_set_line(pw, 1, discplayer_get_string(71));
            return NoDisc(pw, true);
        }
        char text[256];
        discplayer_error_text(r, nullptr, text, sizeof text);
        discplayer_log(pw, discplayer_get_string(48), text);
        return NoDisc(pw, false);
    }
    if (pw->disc_info) {
        discplayer_set_title(pw, discplayer_get_string(77), kProgramName, pw->disc_info->title);
        discplayer_log(pw, discplayer_get_string(78), pw->disc_info->title);
        LogLines(pw, pw->disc_info->extended);
    }
    // Same order as in NoDisc: the separate list is dropped while disc_list can still be compared.
    // Afterwards both pointers name the new list.
    ReplacePlayList(pw, nullptr);
    discplayer_list_free(pw->disc_list);
    pw->disc_list = pw->play_list = list;
    pw->new_program = 1;
    ClearLines(pw);
    ULONG count = 0;
    discplayer_list_count(list, &count);
    LONG tracks = 0;
    discplayer_toc_track_count(&tracks);
    // A disc of 12 tracks enables the buttons for k = 0 to 11 and disables the other 20.
    for (LONG k = 0; k < 32; k++)
        discplayer_set_gadget_tags(pw, ULONG(GID_TRACK1 + k), GA_Disabled, k >= tracks, TAG_DONE);
    const UBYTE status = positionRead ? p.audio_status : UBYTE(AS_NONE);
    discplayer_update_buttons(pw, status);
    // A drive that is already playing or paused is left to go on; the display just catches up with
    // it.
    if (status == AS_PLAYING || status == AS_PAUSED) {
        FollowDrive(pw, p);
    } else if (count) {
        // The position is cleared before selecting, because discplayer_select_entry puts it into
        // the slider.
        pw->position = 0;
        discplayer_select_entry(pw, 0);
        SetPosition(pw, 0);
    } else {
        discplayer_set_line(pw, 0, discplayer_get_string(70));
        discplayer_set_line(pw, 1, discplayer_get_string(71));
    }
    // A successful selection has done this already; the branch for an empty list has not.
    SetNeighbours(pw);
}

// Restarts play when repeat is on; without repeat it leaves things as they are. It serves both a
// drive that reports completion and, in Track mode, one that has run into the following track.
void EndOfPlay(PlayerWindow *pw) {
    if (!pw->repeat) return;
    LONG track = 0;
    if (pw->play_mode == MODE_TRACK) {
        SetPosition(pw, 0);
        discplayer_list_current_track(pw->play_list, &track);
        FollowDigital(pw);
        discplayer_cd_play_track(track, 0);
        pw->restart_pending = 0;
        discplayer_log(pw, discplayer_get_string(67), track + 1);
        return;
    }
    // Wraps round only from the last entry. The first test is needed because two null results
    // would also compare equal.
    if (discplayer_list_current(pw->play_list) && discplayer_list_current(pw->play_list) == discplayer_list_last(pw->play_list)) {
        discplayer_select_entry(pw, 0);
        SetPosition(pw, 0);
        PlayFromPosition(pw);
        discplayer_list_current_track(pw->play_list, &track);
        discplayer_log(pw, discplayer_get_string(68), track + 1);
    }
}

// A programmed or shuffled list whose entry ended with the disc's last track goes on with
// its next entry, as it does when the drive reaches another track.
void Completed(PlayerWindow *pw) {
    if (pw->play_list && pw->play_list != pw->disc_list && discplayer_list_next(pw->play_list) &&
        !(pw->repeat && pw->play_mode == MODE_TRACK)) {
        discplayer_command(pw, GID_NEXT, 0, 0, 0);
        return;
    }
    EndOfPlay(pw);
}

// Compares the drive's track with the selected one. The same track just updates the times; a
// different one means that the selected entry has ended, and list, mode and repeat decide what
// follows.
void Following(PlayerWindow *pw, const CdPosition &p) {
    const LONG index = DriveTrackIndex(p);
    if (index == pw->current_track) return RunningTimes(pw, p);
    // This comes before the list handling, so that repeating one track also holds within a
    // programmed or shuffled list.
    if (pw->repeat && pw->play_mode == MODE_TRACK) return EndOfPlay(pw);
    // In such a list the next entry need not be the next track on the disc. With indexes 5, 2, 9
    // the drive runs from 5 into 6, which is taken as the end of 5, and GID_NEXT then starts 2.
    if (pw->play_list && pw->play_list != pw->disc_list) {
        if (pw->play_list->count) {
            // A 0 means that there is no next entry. Play then returns to the first one, and
            // starts there if repeat is on or stops if it is off.
            if (discplayer_command(pw, GID_NEXT, 0, 0, 0)) return;
            if (!pw->repeat) discplayer_cd_stop();
            discplayer_select_entry(pw, 0);
            SetPosition(pw, 0);
            if (pw->repeat) PlayFromPosition(pw);
        }
        return;
    }
    switch (pw->play_mode) {
    case MODE_CONTINUE: FollowDrive(pw, p); break;
    case MODE_TRACK: discplayer_command(pw, GID_STOP, 0, 0, 0); break;
    default: break;
    }
}

// One look at the drive, made each time the timer fires. A disc change is dealt with alone;
// otherwise a new status updates the buttons, and playing or completed status moves the list on.
void Poll(PlayerWindow *pw) {
    CdPosition p{};
    const bool read = discplayer_cd_position(&p) == 0;
    bool present = false;
    if (discplayer_cd_check_disc(&present)) {
        DiscChange(pw, present, p, read);
    } else {
        if (present && read && p.audio_status != pw->last_status) discplayer_update_buttons(pw, p.audio_status);
        if (present && read && p.audio_status == AS_PLAYING) Following(pw, p);
        else if (present && read && p.audio_status == AS_COMPLETED) Completed(pw);
    }
    // Stored last on purpose: while Completed and Following run, last_status still holds the
    // earlier poll's answer, and GID_NEXT starts the next entry only if that was AS_PLAYING.
    if (read) pw->last_status = p.audio_status;
}

void BringToFront(PlayerWindow *pw) {
    Window *w = pw->window;
    Screen *s = pw->screen;
    const WORD width = s->Width, height = s->Height;
    // Centres the visible rectangle on the window's middle. With a window at 100, 600 wide, and a
    // screen 1920 wide, left is 100 + 300 - 960 = -560, which the next lines raise to 0.
    WORD left = WORD(w->LeftEdge + w->Width / 2 - width / 2), top = WORD(w->TopEdge + w->Height / 2 - height / 2);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    gLib.intuition->ScreenPosition(s, kMakeVisible, left, top, WORD(left + width - 1), WORD(top + height - 1));
    gLib.intuition->ScreenToFront(s);
    gLib.intuition->WindowToFront(w);
    gLib.intuition->ActivateWindow(w);
}

void CommitTyped(PlayerWindow *pw) {
    const LONG n = gLoop.pending;
    // Cleared before use, so that the number is acted on once whichever way the function returns.
    gLoop.pending = -1;
    if (pw->play_mode == MODE_PROGRAM) return discplayer_program_track(pw, n - 1);
    if (!pw->play_list) return;
    ULONG count = 0;
    discplayer_list_count(pw->play_list, &count);
    // The number typed counts from 1 and means a place in the current list, not a disc track. A
    // typed 0 fails here and gets the message below.
    if (n >= 1 && ULONG(n - 1) < count) {
        if (n <= 32) {
            // Numbers 1 to 32 have a button, with ids 14 to 45. Going through the command as a key
            // press also makes the button flash; higher numbers have no button and are selected
            // directly.
            discplayer_command(pw, ULONG(n + 13), IDCMP_RAWKEY, 0, 0);
        } else {
            discplayer_select_entry(pw, ULONG(n - 1));
            SetPosition(pw, 0);
            if (pw->last_status == AS_PLAYING) PlayFromPosition(pw);
        }
        discplayer_log(pw, discplayer_get_string(pw->last_status == AS_PLAYING ? 113 : 114), n);
    } else {
        discplayer_log(pw, discplayer_get_string(115), n);
    }
}

// Moves by the set number of seconds, measured from the drive's own reading and not from the
// slider. With a skip of 10, going back from 0:04 gives -6 and so 0; going forward stops at the
// track's length.
void Seek(PlayerWindow *pw, bool forward) {
    CdPosition p{};
    if (discplayer_cd_position(&p) != 0) return;
    LONG now = LONG(p.rel_address[1]) * 60 + p.rel_address[2];
    LONG target = forward ? now + gSettings.skip : now - gSettings.skip;
    if (target < 0) target = 0;
    if (pw->track_length >= 0 && target > pw->track_length) target = pw->track_length;
    // At either end of the track the limits can leave the target where it was; play is then not
    // disturbed.
    if (target != now) {
        discplayer_set_gadget_tags(pw, GID_POSITION, GTSC_Top, ULONG(target), TAG_DONE);
        discplayer_command(pw, GID_POSITION, IDCMP_RAWKEY, ULONG(target), 0);
    }
}

struct RawKeyCommand {
    UWORD key;
    UWORD id;
};
// Searched in order, and first match wins. Several keys may share a command.
constexpr RawKeyCommand kRawKeys[] = {
    {RAWKEY_CRSRUP, GID_STOP},   {RAWKEY_F2, GID_STOP},      {0x72, GID_STOP},     {RAWKEY_CRSRDOWN, GID_PLAY},
    {RAWKEY_F5, GID_PLAY},       {RAWKEY_CRSRLEFT, GID_PREVIOUS}, {RAWKEY_F4, GID_PREVIOUS}, {0x74, GID_PREVIOUS},
    {RAWKEY_CRSRRIGHT, GID_NEXT}, {RAWKEY_F6, GID_NEXT},     {0x75, GID_NEXT},     {RAWKEY_F1, GID_EJECT},
    {RAWKEY_F3, GID_PAUSE},      {RAWKEY_F7, GID_SHUFFLE},   {RAWKEY_F8, GID_MODE}, {RAWKEY_F9, GID_REPEAT},
};

void RawKey(PlayerWindow *pw, UWORD code, UWORD qualifier) {
    // This must precede the table, which also holds the two cursor keys, there as previous and
    // next.
    if ((code == RAWKEY_CRSRLEFT || code == RAWKEY_CRSRRIGHT) && (qualifier & kShift))
        return Seek(pw, code == RAWKEY_CRSRRIGHT);
    if (code == 0x73) {
        return (void)discplayer_command(pw, discplayer_cd_audio_status() == AS_PLAYING ? GID_PAUSE : GID_PLAY,
                                        IDCMP_RAWKEY, 0, qualifier);
    }
    for (const RawKeyCommand &k : kRawKeys)
        if (k.key == code) return (void)discplayer_command(pw, k.id, IDCMP_RAWKEY, 0, qualifier);
}

void Character(PlayerWindow *pw, UBYTE c, UWORD qualifier) {
    if (c == 27 || c == 28) {
        pw->quit = true;
    } else if (c >= '0' && c <= '9') {
        // A number past what a disc can hold is no track; it stops growing there.
        gLoop.pending = gLoop.pending < 0 ? c - '0' : gLoop.pending > 9999 ? gLoop.pending : gLoop.pending * 10 + (c - '0');
        // "1" and then "2" within half a second make 12. Without the timer interface no time is
        // kept, and TypedNumberDue does not report the number.
        if (gLib.timer) gLib.timer->GetSysTime(&gLoop.digitTime);
    } else if (c == ' ') {
        discplayer_command(pw, GID_PAUSE, IDCMP_RAWKEY, 0, qualifier);
    } else if (c == 13) {
        discplayer_command(pw, GID_PLAY, IDCMP_RAWKEY, 0, qualifier);
    } else if (c == 8) {
        discplayer_command(pw, GID_EJECT, IDCMP_RAWKEY, 0, qualifier);
    } else if (c == '+' || c == '-') {
        ULONG v = 0;
        discplayer_cd_get_volume(&v);
        LONG next = LONG(v) + (c == '+' ? 1 : -1);
        // A step beyond 0 to 255 is ignored, leaving slider and volume as they are.
        if (next >= 0 && next <= 255) {
            discplayer_set_gadget_tags(pw, GID_VOLUME, GTSL_Level, ULONG(next), TAG_DONE);
            // The slider has been moved already. Class 0 is passed because the raw-key class makes
            // discplayer_command step a slider itself.
            discplayer_command(pw, GID_VOLUME, 0, ULONG(next), 0);
        }
    } else {
        // Shortcuts are compared in lower case: 'P' is 80, plus 32 gives 'p'. The qualifier is
        // passed on unchanged, so Shift can still reverse a cycle or slider step.
        const UBYTE lower = UBYTE(c >= 'A' && c <= 'Z' ? c + 32 : c);
        for (ULONG id = 0; id < GID_COUNT; id++)
            if (pw->shortcuts[id].key && pw->shortcuts[id].key == lower)
                return (void)discplayer_command(pw, id, IDCMP_RAWKEY, 0, qualifier);
    }
}

void Key(PlayerWindow *pw, IntuiMessage *im) {
    // A released key keeps the prefix bit in its code, so it matches nothing in RawKey and has no
    // effect. Mapped to a character instead, it could act a second time.
    if (im->Code & IECODE_UP_PREFIX) return RawKey(pw, im->Code, im->Qualifier);
    InputEvent ie{};
    ie.ie_Class = IECLASS_RAWKEY;
    ie.ie_Code = im->Code;
    ie.ie_Qualifier = im->Qualifier;
    // For raw keys IAddress points to the record of the preceding keys; the keymap needs it to
    // combine a dead key with the letter after it.
    ie.ie_EventAddress = im->IAddress ? *static_cast<APTR *>(im->IAddress) : nullptr;
    char buffer[8];
    WORD n = gLib.keymap ? gLib.keymap->MapRawKey(&ie, buffer, sizeof buffer, nullptr) : 0;
    // One byte is an ordinary character. Cursor and function keys usually map to a sequence of
    // several bytes, and some keys to none; those are handled by their raw code.
    if (n == 1) Character(pw, UBYTE(buffer[0]), im->Qualifier);
    else RawKey(pw, im->Code, im->Qualifier);
}

// One menu message can carry several picks: each chosen item names the next through NextSelect,
// until MENUNULL.
void MenuPick(PlayerWindow *pw, UWORD number) {
    while (number != MENUNULL) {
        MenuItem *item = gLib.intuition->ItemAddress(pw->menu_strip, number);
        if (!item) break;
        auto *entry = static_cast<const UBYTE *>(GTMENUITEM_USERDATA(item));
        if (entry && entry[2] == 8) pw->quit = true; // the template entry's command: Quit
        number = item->NextSelect;
    }
}

void HandleMessage(PlayerWindow *pw, IntuiMessage *im) {
    switch (im->Class) {
    case IDCMP_REFRESHWINDOW:
        // Drawing between these two calls is limited to the damaged area, and GadTools restores
        // its own gadgets there. The refresh must be ended even if nothing was drawn.
        gLib.gadtools->GT_BeginRefresh(pw->window);
        discplayer_draw_display(pw);
        gLib.gadtools->GT_EndRefresh(pw->window, TRUE);
        break;
    case IDCMP_CLOSEWINDOW: pw->quit = true; break;
    case IDCMP_MENUPICK: MenuPick(pw, im->Code); break;
    case IDCMP_GADGETDOWN:
    case IDCMP_GADGETUP:
    case IDCMP_MOUSEMOVE:
        // Mouse moves count only for the two sliders, whose value follows the drag. From another
        // gadget they would repeat its command with each movement.
        if (im->IAddress && (im->Class != IDCMP_MOUSEMOVE || pw->gadgets[GID_POSITION] == im->IAddress ||
                             pw->gadgets[GID_VOLUME] == im->IAddress))
            discplayer_command(pw, static_cast<Gadget *>(im->IAddress)->GadgetID, im->Class, im->Code, im->Qualifier);
        break;
    case IDCMP_RAWKEY: Key(pw, im); break;
    default: break;
    }
}

bool TypedNumberDue() {
    if (gLoop.pending < 0 || !gLib.timer) return false;
    TimeVal now{};
    gLib.timer->GetSysTime(&now);
    // Both times become microseconds in 64 bits, as 32 bits would overflow after some 4294
    // seconds. A digit at 12.7 s gives 12700000, and the number is due once the clock passes
    // 13200000.
    const UQUAD a = UQUAD(gLoop.digitTime.Seconds) * 1000000 + gLoop.digitTime.Microseconds;
    const UQUAD b = UQUAD(now.Seconds) * 1000000 + now.Microseconds;
    return b > a + 500000;
}

// The picture button drawn pressed for a moment when a key works it.
void Flash(PlayerWindow *pw, Gadget *g) {
    g->Flags |= GFLG_SELECTED;
    // The count of 1 redraws this gadget alone, not the ones linked after it. Each Delay of 5
    // ticks lasts a tenth of a second, and the event loop stands still meanwhile.
    gLib.intuition->RefreshGList(g, pw->window, nullptr, 1);
    gLib.graphics->WaitFrame();
    gLib.dos->Delay(5);
    g->Flags &= ~GFLG_SELECTED;
    gLib.intuition->RefreshGList(g, pw->window, nullptr, 1);
    gLib.graphics->WaitFrame();
    gLib.dos->Delay(5);
}

} // namespace

void discplayer_show_entry(PlayerWindow *pw) {
    PlayEntry *e = discplayer_list_current(pw->play_list);
    if (!e) return;
    ULONG index = 0, count = 0;
    discplayer_list_current_index(pw->play_list, &index);
    discplayer_list_count(pw->play_list, &count);
    discplayer_set_line(pw, 0, discplayer_get_string(4), e->node.ln_Name, LONG(index + 1), LONG(count));
}

// Makes an entry current and brings the display, buttons, slider and lengths into line with it,
// but starts no play. Set pw->position first, as the slider takes it from there. Returns 0 with
// nothing changed if the list has no such entry.
LONG discplayer_select_entry(PlayerWindow *pw, ULONG index) {
    if (!discplayer_list_select(pw->play_list, index)) return 0;
    discplayer_show_entry(pw);
    SetNeighbours(pw);
    LONG track = -1;
    discplayer_list_current_track(pw->play_list, &track);
    // Following compares the drive's track with this value to notice that an entry has ended.
    pw->current_track = track;
    pw->track_length = LONG(discplayer_toc_track_seconds(track));
    pw->disc_length = discplayer_toc_total_seconds();
    // A track of 200 seconds gets a total of 201, so the slider runs from 0 to 200. A length of
    // zero leaves nothing to seek in, and the slider is disabled.
    if (pw->track_length) {
        discplayer_set_gadget_tags(pw, GID_POSITION, GA_Disabled, FALSE, GTSC_Top, pw->position, GTSC_Visible, 1,
                                   GTSC_Total, ULONG(pw->track_length) + 1, TAG_DONE);
        discplayer_set_line(pw, 1, "%02ld:%02ld         %02ld:%02ld", LONG(Minutes(ULONG(pw->track_length))),
                            LONG(Seconds(ULONG(pw->track_length))), LONG(Minutes(pw->disc_length)),
                            LONG(Seconds(pw->disc_length)));
    } else {
        discplayer_set_gadget_tags(pw, GID_POSITION, GA_Disabled, TRUE, GTSC_Top, 0, GTSC_Visible, 1, GTSC_Total, 1,
                                   TAG_DONE);
    }
    if (TrackInfo *t = discplayer_find_track_info(pw->disc_info, track)) { // counted from 0 there
        discplayer_log(pw, discplayer_get_string(79), track + 1, t->title ? t->title : "");
        LogLines(pw, t->extended);
    }
    return 1;
}

// Adds a track, counted from 0, to the program. The first one after new_program was set (by a disc
// change, stop, shuffle or choosing the mode) first stops the drive and starts an empty list.
void discplayer_program_track(PlayerWindow *pw, LONG track) {
    if (pw->new_program) {
        PlayList *list = discplayer_list_new();
        // Failing here changes nothing: the old list is still in place and new_program still set,
        // so the next track tries again.
        if (!list) return discplayer_log(pw, discplayer_get_string(66));
        discplayer_cd_stop();
        ReplacePlayList(pw, list);
        discplayer_list_select(list, 0);
        SetPosition(pw, 0);
        pw->last_status = AS_NONE;
        SetNeighbours(pw);
        discplayer_update_buttons(pw, AS_NONE);
        pw->play_mode = MODE_PROGRAM;
        discplayer_set_gadget_tags(pw, GID_MODE, GTCY_Active, MODE_PROGRAM, TAG_DONE);
        ClearLines(pw);
        discplayer_log(pw, discplayer_get_string(62));
        pw->new_program = 0;
    }
    PlayEntry *root = discplayer_list_find_track(pw->disc_list, track);
    if (!root) return discplayer_log(pw, discplayer_get_string(115), track + 1);
    // A node can be linked into one list at a time, so the program gets a copy. The disc's list
    // stays whole, and the same track can be programmed more than once.
    PlayEntry *copy = discplayer_entry_copy(root);
    if (!copy) return discplayer_log(pw, discplayer_get_string(63));
    discplayer_list_move(pw->play_list, copy);
    SetNeighbours(pw);
    discplayer_update_buttons(pw, pw->last_status);
    discplayer_show_entry(pw);
    ULONG count = pw->play_list->count;
    discplayer_log(pw, discplayer_get_string(count == 1 ? 65 : 64), track + 1, LONG(count));
}

// The single entry for gadgets, keys and the player's own actions; it also calls itself. Returns 0
// if the command was refused or there is no next entry, else 1. Internal callers pass class 0,
// which skips the key handling.
LONG discplayer_command(PlayerWindow *pw, ULONG id, ULONG eventClass, ULONG code, ULONG qualifier) {
    if (id > 46) return 0;
    Gadget *g = pw->gadgets[id];
    if (id != 0 && id != 1 && id != 46 && (!g || (g->Flags & GFLG_DISABLED))) return 0;
    // Intuition changes a gadget that is clicked, but a key leaves it alone. So the key's effect
    // is made here, and code is replaced by the value that a click would have delivered.
    if (eventClass == IDCMP_RAWKEY && g) {
        const UBYTE kind = pw->shortcuts[id].kind;
        if (g->UserData && !(g->Flags & GFLG_SELECTED)) {
            Flash(pw, g);
        } else if (kind == CHECKBOX_KIND) {
            code = (g->Flags & GFLG_SELECTED) ? 0 : 1;
            discplayer_set_gadget_tags(pw, id, GTCB_Checked, code, TAG_DONE);
        } else if (kind == CYCLE_KIND) {
            LONG next = LONG(pw->play_mode) + ((qualifier & kShift) ? -1 : 1);
            // Wraps among the three modes: 2 + 1 = 3 becomes 0, and 0 - 1 = -1 becomes 2.
            code = ULONG(next < 0 ? 2 : next > 2 ? 0 : next);
            discplayer_set_gadget_tags(pw, id, GTCY_Active, code, TAG_DONE);
        } else if (kind == SLIDER_KIND) {
            ULONG level = 0;
            TagItem get[] = {{GTSL_Level, ULONG(uintptr_t(&level))}, {TAG_DONE, 0}};
            gLib.gadtools->GT_GetGadgetAttrsA(g, pw->window, nullptr, get);
            LONG next = LONG(level) + ((qualifier & kShift) ? -1 : 1);
            // At the end of the range the key counts as handled, without setting the volume again.
            if (next < 0 || next > 255) return 1;
            code = ULONG(next);
            discplayer_set_gadget_tags(pw, id, GTSL_Level, code, TAG_DONE);
        }
    }
    ULONG count = 0, index = 0;
    switch (id) {
    case GID_POSITION:
        pw->position = code;
        // A digital stream takes the new place while it runs. The drive has to be started again
        // from there, or, if it is not playing, the move is remembered until it next starts.
        if (gSettings.use_digital) {
            if (discplayer_ahi_is_playing()) discplayer_ahi_seek(code);
        } else if (pw->last_status == AS_PLAYING) {
            PlayFromPosition(pw);
        } else {
            pw->restart_pending = 1;
        }
        break;
    case GID_PAUSE:
        if (gSettings.use_digital) {
            discplayer_ahi_pause();
        } else if (discplayer_cd_audio_status() == AS_PLAYING) {
            discplayer_cd_pause();
        } else {
            // Resuming goes on from the old place, so a slider moved during the pause needs a new
            // start from the position.
            discplayer_cd_resume();
            if (pw->restart_pending) PlayFromPosition(pw);
        }
        break;
    case GID_PLAY: {
        // The drive is asked directly here, since last_status is as old as the last poll.
        const UBYTE status = discplayer_cd_audio_status();
        if (status == AS_PLAYING) break;
        if (status == AS_PAUSED) return discplayer_command(pw, GID_PAUSE, 0, 0, 0);
        if (pw->play_mode == MODE_PROGRAM) {
            discplayer_select_entry(pw, 0);
            SetPosition(pw, 0);
        }
        PlayFromPosition(pw);
        break;
    }
    case GID_STOP:
        discplayer_cd_stop();
        // Stopping drops a programmed or shuffled list that has entries and returns to the disc's
        // own; an empty program stays, ready to be filled.
        if (pw->play_list && pw->play_list != pw->disc_list && pw->play_list->count) {
            ReplacePlayList(pw, pw->disc_list);
            pw->new_program = 1;
            discplayer_log(pw, discplayer_get_string(69));
        }
        discplayer_select_entry(pw, 0);
        SetPosition(pw, 0);
        break;
    case GID_PREVIOUS:
    case GID_NEXT:
        if (id == GID_NEXT) {
            PlayEntry *next = discplayer_list_next(pw->play_list);
            if (!next || !discplayer_list_current_index(pw->play_list, &index)) return 0;
            // Cleared before selecting, or the slider would show the old track's position in the
            // new one.
            pw->position = 0;
            discplayer_select_entry(pw, index + 1);
        } else if (discplayer_list_current_index(pw->play_list, &index) && index > 0) {
            pw->position = 0;
            discplayer_select_entry(pw, index - 1);
        }
        SetPosition(pw, 0);
        if (pw->last_status == AS_PLAYING) PlayFromPosition(pw);
        break;
    case GID_EJECT: {
        TagItem busy[] = {{WA_BusyPointer, TRUE}, {WA_PointerDelay, TRUE}, {TAG_DONE, 0}};
        TagItem normal[] = {{TAG_DONE, 0}};
        gLib.intuition->SetWindowPointerA(pw->window, busy);
        discplayer_cd_toggle_tray();
        gLib.intuition->SetWindowPointerA(pw->window, normal);
        break;
    }
    case GID_VOLUME: discplayer_cd_set_volume(code > 255 ? 255 : code); break;
    case GID_SHUFFLE: {
        if (!discplayer_list_count(pw->disc_list, &count) || !count) break;
        // The shuffle works from the disc's list, so repeated shuffles keep the whole disc. It is
        // built before the drive is stopped; a failure leaves the present play running.
        PlayList *shuffled = nullptr;
        if (discplayer_shuffle_list(pw->disc_list, &shuffled) != 0) {
            discplayer_log(pw, discplayer_get_string(66));
            break;
        }
        discplayer_cd_stop();
        ReplacePlayList(pw, shuffled);
        pw->new_program = 1;
        pw->position = 0;
        discplayer_select_entry(pw, 0);
        SetPosition(pw, 0);
        // last_status dates from the last poll, before the stop above, so a disc that was playing
        // goes on with the shuffled list.
        if (pw->last_status == AS_PLAYING) PlayFromPosition(pw);
        break;
    }
    case GID_MODE:
        pw->play_mode = code <= MODE_TRACK ? code : MODE_CONTINUE;
        // The old list remains in use until the first track is programmed; only then is it
        // replaced.
        if (pw->play_mode == MODE_PROGRAM) pw->new_program = 1;
        FollowDigital(pw);
        break;
    case GID_REPEAT:
        pw->repeat = code ? 1 : 0;
        FollowDigital(pw);
        break;
    default:
        if (id >= GID_TRACK1 && id < GID_TRACK1 + 32) {
            if (pw->play_mode == MODE_PROGRAM) {
                discplayer_program_track(pw, LONG(id - GID_TRACK1));
            } else {
                pw->position = 0;
                // The button's number is a place in the current list, so in a shuffled list it
                // picks that entry and not the disc track of that number.
                discplayer_select_entry(pw, id - GID_TRACK1);
                SetPosition(pw, 0);
                if (pw->last_status == AS_PLAYING) PlayFromPosition(pw);
            }
        }
        break;
    }
    return 1;
}

void discplayer_event_loop(PlayerWindow *pw) {
    ULONG volume = 0;
    if (discplayer_cd_get_volume(&volume)) discplayer_set_gadget_tags(pw, GID_VOLUME, GTSL_Level, volume, TAG_DONE);
    discplayer_timer_start(0, gSettings.peek_time);
    const ULONG windowSignal = 1UL << pw->window->UserPort->mp_SigBit;
    const ULONG breaks = SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F;
    while (!pw->quit) {
        // Asked for on each pass, as the setting decides whether audio replies are waited for.
        // With 0, the test below skips the audio part.
        const ULONG audio = gSettings.use_digital ? discplayer_ahi_signal_mask() : 0;
        const ULONG got = IExec->Wait(gTimerSignals | audio | breaks | windowSignal);
        // Replies are handled before the poll, so that the poll sees the stream's newest times and
        // status. A stream error ends the loop.
        if (audio && (got & audio) == audio && discplayer_ahi_is_playing()) {
            if (discplayer_ahi_handle_reply() != 0) break;
        }
        if (got & (SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_E)) break;
        if (got & SIGBREAKF_CTRL_F) BringToFront(pw);
        if (got & gTimerSignals) {
            Poll(pw);
            // The timer is started again only after the poll has finished, so a slow drive cannot
            // make polls pile up.
            discplayer_timer_start(0, gSettings.peek_time);
        }
        if (got & windowSignal) {
            // One signal can stand for several messages, so the port is emptied. Each message is
            // replied to after its handling, because the handlers read its fields.
            while (IntuiMessage *im = gLib.gadtools->GT_GetIMsg(pw->window->UserPort)) {
                HandleMessage(pw, im);
                gLib.gadtools->GT_ReplyIMsg(im);
            }
        }
        // Checked on each wake-up. With no other events it is the poll timer that wakes the loop,
        // so a typed number may wait a little beyond its half second.
        if (TypedNumberDue()) CommitTyped(pw);
    }
}
