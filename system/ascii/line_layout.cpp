// The layout: the text buffer cut into line records, runs of characters of one style and
// pen pair on one display row. Tabs move the position, line feeds end rows, carriage
// returns end runs, escape sequences are consumed, and with word wrap rows break at the
// last blank that fits.
#include "ascii_private.h"
#include "escape_sequences.h"
#include <datatypes/datatypes.h>
#include <datatypes/textclass.h>
#include <dos/dos.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <intuition/cghooks.h>
#include <intuition/screens.h>
#include <algorithm>
#include <cstdint>

namespace tavro::ascii {
namespace {

// Turns the text buffer of an object into Line records and updates the scroll values from them.
// LayoutText reads the attributes, takes the lock, frees the old records and lets a LineLayout
// walk the text. For each character Examine sets flags saying whether the run or the row ends, and
// EndRun turns the finished run into a record and resets the flags. The records point into the
// buffer instead of copying it, so the buffer must outlive them.
constexpr ULONG kFitChars = 16000;  // characters of one record at most
constexpr int64_t kFitPixels = 16000; // and its right edge
// Append drops records that start further right than this.
constexpr int64_t kMaxRecordX = 16383;
// Long stretches are measured in pieces, so that the count passed to TextLength fits a UWORD.
constexpr ULONG kMeasurePiece = 200;

// Three spans of state: run fields are reset by each EndRun, x_, rowWidth_ and recordsInRow_ at a
// row's end, and pens_ and widest_ last for the whole walk. SetPens has to come before Walk.
class LineLayout {
public:
    LineLayout(AsciiInstance *d, MinList *lines, const UBYTE *buffer, ULONG length, TextFont *font, bool wrap,
               int64_t wrapWidth, bool async)
        : d_(d), lines_(lines), buf_(buffer), len_(length), font_(font), wrap_(wrap), wrapWidth_(wrapWidth),
          async_(async) {
        IGraphics->InitRastPort(&rp_);
        IGraphics->SetFont(&rp_, font);
        // Must be set before CharWidth is called below, which chooses between tf_XSize and
        // measuring by it.
        measured_ = (font->tf_CharSpace && font->tf_CharKern) || (d->flags & kEucMode);
        tabWidth_ = 8 * int64_t(CharWidth(' '));
        // Tab divides by this width, so it must not be 0.
        if (tabWidth_ <= 0) tabWidth_ = 8;
    }

    void SetPens(UBYTE fg, UBYTE bg) {
        start_ = TextPens{0, false, false, fg, bg};
        pens_ = start_;
    }

    // Walks the whole buffer; false when the break signal stopped it.
    bool Walk() {
        while (index_ < len_) {
            examined_++;
            Examine(buf_[index_]);
            // The last character ends the row, so that text without a final line feed is still
            // recorded. One that is to be looked at again waits for its second turn.
            if (!reexamine_ && index_ + 1 == len_) endRow_ = true;
            else if (wrap_ && !endRun_ && !endRow_ && runWidth_ > wrapWidth_ - x_) endRun_ = true;
            if (!endRun_ && !endRow_) {
                index_++;
                continue;
            }
            EndRun();
            // EndRun may have cut the run back to a blank, so the walk resumes where the next run
            // starts and not after the last character examined.
            index_ = runStart_;
            if (Broken()) return false;
        }
        return true;
    }

    int64_t Widest() const { return widest_; }

private:
    LONG CharWidth(UBYTE c) {
        if (!measured_) return font_->tf_XSize;
        return IGraphics->TextLength(&rp_, reinterpret_cast<CONST_STRPTR>(&c), 1);
    }

    // Width of `count` characters from `at`; a fixed font is never measured.
    int64_t WidthOf(ULONG at, ULONG count) {
        if (!measured_) return int64_t(count) * font_->tf_XSize;
        int64_t w = 0;
        for (ULONG done = 0; done < count;) {
            const ULONG piece = std::min(count - done, kMeasurePiece);
            w += IGraphics->TextLength(&rp_, reinterpret_cast<CONST_STRPTR>(buf_ + at + done), UWORD(piece));
            done += piece;
        }
        return w;
    }

    void Examine(UBYTE c) {
        if (d_->escapeActive) return InSequence(c);
        // The characters with a case of their own here must match those IsPlain excludes, or
        // TakePlainRun would run past them.
        switch (c) {
        case 27:
        case 155:
            StartEscape(d_);
            endRun_ = true;
            // 155 stands for ESC [: it is looked at again to feed its "[".
            if (c == 155 && runCount_ == 0) reexamine_ = true;
            return;
        case '\t': return Tab();
        case '\r': endRun_ = true; return;
        case '\n':
        case 0:
        case '\f': endRow_ = true; return;
        default: return Ordinary(c);
        }
    }

    void InSequence(UBYTE c) {
        // A new introducer inside a sequence drops what was kept and starts over.
        if (c == 27 || c == 155) {
            StartEscape(d_);
            if (c == 155) FeedEscape(d_, '[');
            runCount_++;
            return;
        }
        const EscapeStep step = FeedEscape(d_, c);
        if (step == EscapeStep::Continue) {
            runCount_++;
            return;
        }
        // The numbers are read from the escape buffer, so this has to come before ClearEscape.
        if (step == EscapeStep::Complete && IsGraphicRendition(d_)) ApplyGraphicRendition(d_, &pens_, start_);
        ClearEscape(d_);
        // The characters of the sequence were counted into the run to move past them; skipRecord_
        // keeps them from being shown.
        skipRecord_ = endRun_ = true;
    }

    void Tab() {
        // Text before the tab is recorded first. The tab is then examined again as the start of
        // the next run.
        if (plain_ > 0) {
            endRun_ = true;
            return;
        }
        // The first tab after text goes to the next stop, later ones a full stop further. With 8
        // pixel characters "abc" is 24 wide, so the tab adds (24 / 64 + 1) * 64 - 24 = 40 and the
        // text goes on at 64.
        const int64_t advance =
            tabs_ == 0 && rowWidth_ > 0 ? (rowWidth_ / tabWidth_ + 1) * tabWidth_ - rowWidth_ : tabWidth_;
        // A tab that does not fit ends the row and is used up by that.
        if (wrap_ && runWidth_ + advance > wrapWidth_ - x_) {
            endRow_ = skipRecord_ = true;
            return;
        }
        x_ += advance;
        rowWidth_ += advance;
        runWidth_ += advance;
        runCount_++;
        tabs_++;
        skipRecord_ = true;
    }

    void Ordinary(UBYTE c) {
        // The run of tabs is closed without a record, and this character starts a new run at the
        // moved x_.
        if (tabs_ > 0) {
            skipRecord_ = endRun_ = true;
            reexamine_ = true;
            return;
        }
        const int64_t w = CharWidth(c);
        // An italic run starts a third of a character further right, 4 pixels in a font 12 wide.
        if (runCount_ == 0 && (pens_.style & FSF_ITALIC)) x_ += font_->tf_XSize / 3;
        // A character wider than an empty row still takes it, so that the walk goes on.
        const bool rowEmpty = runCount_ == 0 && x_ <= font_->tf_XSize / 3;
        if (wrap_ && runWidth_ + w > wrapWidth_ - x_ && !rowEmpty) {
            endRow_ = true;
            // Cuts the run back to the last blank, which is then passed over. For "aaa bbb ccc" in
            // 10 columns the last "c" does not fit, the blank is at 7, so "aaa bbb" is kept and
            // the next run starts at 8.
            if (lastBlank_ >= 0) {
                const ULONG kept = ULONG(lastBlank_) - runStart_;
                const int64_t keptWidth = WidthOf(runStart_, kept);
                // Takes the width of the characters after the blank off the row again, as they are
                // counted anew in the next one.
                rowWidth_ -= runWidth_ - keptWidth;
                runWidth_ = keptWidth;
                runCount_ = kept;
            } else {
                // Without a blank in this run the row breaks right here and the character opens
                // the next row: "abcdefghij" in 4 columns gives "abcd", "efgh", "ij".
                reexamine_ = true;
            }
            return;
        }
        rowWidth_ += w;
        runWidth_ += w;
        runCount_++;
        plain_++;
        if (c == ' ') lastBlank_ = int64_t(index_);
        if (!wrap_ && !measured_) TakePlainRun();
    }

    static bool IsPlain(UBYTE c) { return c != 27 && c != 155 && c != '\t' && c != '\r' && c != '\n' && c && c != '\f'; }

    // Without word wrap, the ordinary characters after one of a fixed font change nothing
    // but the counts: they are taken at once. The buffer's last character is left to the
    // walk, which ends the row with it.
    void TakePlainRun() {
        ULONG end = index_ + 1;
        while (end + 1 < len_ && IsPlain(buf_[end])) end++;
        const ULONG n = end - (index_ + 1);
        const int64_t w = int64_t(n) * font_->tf_XSize;
        rowWidth_ += w;
        runWidth_ += w;
        runCount_ += n;
        plain_ += n;
        // Raised together with runCount_, so that EndRun still sees a difference only for the
        // character that ended the run.
        examined_ += n;
        index_ += n;
    }

    // Returns null when the pool has no memory; the walk then goes on without this record.
    Line *NewRecord() {
        auto *line = static_cast<Line *>(IExec->AllocPooled(d_->pool, sizeof(Line)));
        if (line) *line = Line{};
        return line;
    }

    // Takes over the record: it is either in the list afterwards or already freed.
    void Append(Line *line) {
        if (x_ > kMaxRecordX) {
            IExec->FreePooled(d_->pool, line, sizeof(Line));
            return;
        }
        line->ln_XOffset = UWORD(x_);
        IExec->AddTail(reinterpret_cast<List *>(lines_), reinterpret_cast<Node *>(line));
        lastAppended_ = line;
        recordsInRow_++;
    }

    void EndRun() {
        Line *record = nullptr;
        if (!skipRecord_ && (record = NewRecord())) {
            // Set before measuring, because a style such as bold can change the width.
            IGraphics->SetSoftStyle(&rp_, pens_.style, 0xFF);
            // Keeps the count within the UWORD that FitText takes.
            const ULONG tried = std::min(runCount_, kFitChars);
            const int64_t room = std::max<int64_t>(0, kFitPixels - x_);
            TextExtent te{};
            const ULONG fit =
                tried ? IGraphics->FitText(&rp_, reinterpret_cast<CONST_STRPTR>(buf_ + runStart_), UWORD(tried), &te,
                                           nullptr, 1, UWORD(room), font_->tf_YSize)
                      : 0;
            record->ln_Text = reinterpret_cast<STRPTR>(const_cast<UBYTE *>(buf_ + runStart_));
            record->ln_TextLen = fit;
            record->ln_Width =
                fit ? UWORD(IGraphics->TextLength(&rp_, reinterpret_cast<CONST_STRPTR>(buf_ + runStart_), UWORD(fit))) : 0;
            record->ln_FgPen = BYTE(pens_.fg);
            record->ln_BgPen = BYTE(pens_.bg);
            record->ln_Style = pens_.style;
            // What does not fit is given up, not moved to a new row. Of 3000 characters 8 pixels
            // wide 2000 are recorded, and runCount_ still covers the rest so that the walk skips
            // them.
            if (fit < runCount_) {
                rowWidth_ -= WidthOf(runStart_ + fit, runCount_ - fit);
                endRow_ = true;
            }
            Append(record);
            // Append has freed the record in this case, so it must not be read below.
            if (lastAppended_ != record) record = nullptr;
        }
        const bool rowEnds = endRow_ || (wrap_ && record && record->ln_Width > wrapWidth_ - x_);
        if (rowEnds) {
            // A row that made no record of its own (only tabs, or an escape) still
            // counts: it gets an empty one to carry its end.
            if (recordsInRow_ == 0) {
                const int64_t x = x_;
                // At 0 the empty record cannot be dropped by Append for lying too far right.
                x_ = 0;
                if (Line *empty = NewRecord()) {
                    empty->ln_Text = reinterpret_cast<STRPTR>(const_cast<UBYTE *>(buf_ + runStart_));
                    empty->ln_FgPen = BYTE(pens_.fg);
                    empty->ln_BgPen = BYTE(pens_.bg);
                    Append(empty);
                }
                x_ = x;
            }
            // recordsInRow_ guards against marking a record of an earlier row when this one got
            // none.
            if (lastAppended_ && recordsInRow_) lastAppended_->ln_Flags |= LNF_LF;
            widest_ = std::max(widest_, rowWidth_);
            x_ = rowWidth_ = 0;
            recordsInRow_ = 0;
        } else if (record) {
            x_ += record->ln_Width;
        }
        // The character that ended the run is passed over, unless it starts the next.
        const bool recordDue = !skipRecord_ && !endRow_ && runCount_ > 0;
        const bool passOver = examined_ > runCount_ && !reexamine_ && !recordDue;
        runStart_ += runCount_ + (passOver ? 1 : 0);
        runCount_ = examined_ = tabs_ = plain_ = 0;
        runWidth_ = 0;
        lastBlank_ = -1;
        skipRecord_ = endRun_ = endRow_ = reexamine_ = false;
    }

    bool Broken() {
        if (!async_) return false;
        // SetSignal(0, 0) reads the signals without clearing them, so LayoutText can still see the
        // break afterwards.
        broken_ = broken_ || (IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C);
        return broken_;
    }

    AsciiInstance *d_;
    MinList *lines_;
    const UBYTE *buf_;
    ULONG len_;
    TextFont *font_;
    bool wrap_;
    int64_t wrapWidth_;
    bool async_, broken_ = false;
    // Has no bitmap; it serves to measure text.
    RastPort rp_;
    bool measured_ = false;
    int64_t tabWidth_ = 8;
    TextPens start_{}, pens_{};

    int64_t x_ = 0, rowWidth_ = 0, runWidth_ = 0, widest_ = 0, lastBlank_ = -1;
    // examined_ also counts the character that ended the run, runCount_ does not; EndRun compares
    // the two.
    ULONG runCount_ = 0, examined_ = 0, runStart_ = 0, index_ = 0, tabs_ = 0, plain_ = 0;
    bool skipRecord_ = false, endRun_ = false, endRow_ = false, reexamine_ = false;
    Line *lastAppended_ = nullptr;
    ULONG recordsInRow_ = 0;
};

// The pool must be the one the records came from. The list is empty but valid afterwards.
void FreeRecords(APTR pool, MinList *lines) {
    while (lines->mlh_Head->mln_Succ) {
        MinNode *n = lines->mlh_Head;
        IExec->Remove(reinterpret_cast<Node *>(n));
        IExec->FreePooled(pool, n, sizeof(Line));
    }
}

ULONG CountRows(const MinList *lines) {
    ULONG rows = 0;
    for (const MinNode *n = lines->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (reinterpret_cast<const Line *>(n)->ln_Flags & LNF_LF) rows++;
    return rows;
}

DTSpecialInfo *InfoOf(Object *o) { return static_cast<DTSpecialInfo *>(reinterpret_cast<Gadget *>(o)->SpecialInfo); }

} // namespace

ULONG LayoutText(IClass *cl, Object *o, const gpLayout *msg, bool async) {
    AsciiInstance *d = InstanceOf(cl, o);
    TextAttr *attr = nullptr;
    TextFont *font = nullptr;
    UBYTE *buffer = nullptr;
    ULONG length = 0, wrap = 0;
    MinList *lines = nullptr;
    IBox *domain = nullptr;
    STRPTR name = nullptr;
    const ULONG answered = IDataTypes->GetDTAttrs(o, DTA_TextAttr, &attr, DTA_TextFont, &font, TDTA_Buffer, &buffer,
                                                  TDTA_BufferLen, &length, TDTA_LineList, &lines, TDTA_WordWrap, &wrap,
                                                  DTA_Domain, &domain, DTA_ObjName, &name, TAG_DONE);
    // One of the eight attributes may go unanswered, but without a font or a list there is nothing
    // to lay out.
    if (answered < 7 || !font || !lines) return 0;
    DTSpecialInfo *si = InfoOf(o);
    // Held until the scroll values are set and the notification is sent, as the list is incomplete
    // in between.
    IExec->ObtainSemaphore(&si->si_Lock);
    const LONG domainWidth = domain ? domain->Width : 0, domainHeight = domain ? domain->Height : 0;
    // Without word wrap the records do not depend on the width, so a later layout keeps them and
    // just refreshes the scroll values.
    const bool rebuild = buffer && (wrap || (msg && msg->gpl_Initial));
    bool broken = false;
    if (rebuild) {
        // An earlier walk may have ended in the middle of a sequence.
        ClearEscape(d);
        FreeRecords(d->pool, lines);
        d->widestRow = 0;
        if (length > 0) {
            LineLayout layout(d, lines, buffer, length, font, wrap != 0, domainWidth, async);
            const DrawInfo *dri = msg && msg->gpl_GInfo ? msg->gpl_GInfo->gi_DrInfo : nullptr;
            if (dri && dri->dri_NumPens > BACKGROUNDPEN)
                layout.SetPens(UBYTE(dri->dri_Pens[TEXTPEN]), UBYTE(dri->dri_Pens[BACKGROUNDPEN]));
            else
                layout.SetPens(1, 0);
            broken = !layout.Walk();
            // Capped so that it also fits the signed scroll values below.
            d->widestRow = ULONG(std::min<int64_t>(layout.Widest(), 0x7FFFFFFF));
        }
    }
    const ULONG rows = CountRows(lines);
    const bool proportional = (font->tf_CharSpace && font->tf_CharKern) || (d->flags & kEucMode);
    const LONG fontHeight = std::max<LONG>(font->tf_YSize, 1);
    si->si_VertUnit = fontHeight;
    si->si_VisVert = domainHeight / fontHeight;
    si->si_TotVert = LONG(rows);
    // A proportional font scrolls by pixels, a fixed one by characters: 640 pixels with 8 pixel
    // characters show 80 units.
    const LONG unit = proportional ? 1 : std::max<LONG>(font->tf_XSize, 1);
    si->si_HorizUnit = unit;
    si->si_TotHoriz = LONG(d->widestRow / ULONG(unit));
    si->si_VisHoriz = domainWidth / unit;
    // An interrupted layout announces nothing. The signal is read once more because it may have
    // come after the last run.
    if (rebuild && !broken && !(async && (IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C))) {
        const TagItem tags[] = {{GA_ID, reinterpret_cast<Gadget *>(o)->GadgetID},
                                {DTA_Title, reinterpret_cast<ULONG>(name)},
                                {TAG_DONE, 0}};
        opUpdate notify{OM_NOTIFY, const_cast<TagItem *>(tags), msg ? msg->gpl_GInfo : nullptr, 0};
        IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&notify));
    }
    IExec->ReleaseSemaphore(&si->si_Lock);
    return rows;
}

} // namespace tavro::ascii
