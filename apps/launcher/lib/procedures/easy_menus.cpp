/*
 * Turns one tag list into gadtools menu records plus a parallel table of entries, lays the strip
 * out and keeps its marks in step with the variables the tags point to. State runs from variables
 * to item flags in update(), and from the picked item back to its variable in menuPickCodeToID();
 * both find items by the packed number computed while parsing. The second class gathers the tag
 * list in linked blocks, hands the chain to the first in build(), then forwards calls to the menus
 * made. Those forwarded calls raise until build() has made menus.
 */
#include "easy_menus.h"
#include "../base/exception.h"
#include <cstring>
#include <proto/gadtools.h>
#include <proto/intuition.h>
#include <proto/utility.h>

namespace classlib {

namespace {
constexpr const char *kClass = "cEasyMenus";
constexpr const char *kBar = "---";
constexpr UWORD kCheckIt = 0x0001, kToggle = 0x0008;

const char *Text(const TagItem *tag) { return reinterpret_cast<const char *>(tag->ti_Data); }

// Modifier tags write to the entry before them, so one at the head of the list has no record to
// change and raises "EMU".
void RequireEntry(const NewMenu *current, const char *tagName) {
    if (current) return;
    std::string reason = std::string(tagName) + " used before EM_TITLE/EM_ITEM/EM_SUB";
    RaiseMethod("EMU", kClass, "new", reason.c_str());
}
} // namespace

// Intuition uses the strip while it hangs on the window, so it is cleared before its memory goes,
// and the visual info goes after the menus laid out with it. After removeFromWindow() window_ is
// null and the clearing is skipped.
cEasyMenus::~cEasyMenus() {
    if (window_ && strip_) IIntuition->ClearMenuStrip(window_);
    if (strip_) IGadTools->FreeMenus(strip_);
    if (visualInfo_) IGadTools->FreeVisualInfo(visualInfo_);
    FreeBlock(newMenus_);
    FreeBlock(entries_);
}

void cEasyMenus::create(const TagItem *tags) {
    uint32_t entries = 0;
    const TagItem *state = tags;
    while (const TagItem *tag = IUtility->NextTagItem(&state))
        if (tag->ti_Tag == EM_TITLE || tag->ti_Tag == EM_ITEM || tag->ti_Tag == EM_SUB) ++entries;
    FreeBlock(newMenus_);
    FreeBlock(entries_);
    // One slot more than the entries, for the NM_END record. Loops over the entries test i + 1 <
    // count_, which also works for a count_ of 0, where count_ - 1 would wrap.
    count_ = entries + 1;
    newMenus_ = static_cast<NewMenu *>(AllocCleared(count_ * sizeof(NewMenu)));
    entries_ = static_cast<MenuEntryInfo *>(AllocCleared(count_ * sizeof(MenuEntryInfo)));

    int32_t menu = 0, item = -1, sub = 0, nextId = -1, radioPosition = 0;
    int32_t *radio = nullptr;
    NewMenu *current = nullptr;
    MenuEntryInfo *info = nullptr;
    uint32_t made = 0;
    state = tags;
    while (const TagItem *tag = IUtility->NextTagItem(&state)) {
        // A radio group lasts only while EM_SUB tags follow one another; another tag in between,
        // even EM_KEY or EM_ID, ends it.
        if (tag->ti_Tag != EM_SUB) radio = nullptr;
        switch (tag->ti_Tag) {
        case EM_TITLE:
        case EM_ITEM:
        case EM_SUB: {
            // The first entry keeps the starting values, so a leading title is menu 0. An item
            // sets sub to -1, which the mask below packs as 31, the platform's "no sub-item"; its
            // first EM_SUB then counts up to 0.
            if (made > 0) {
                if (tag->ti_Tag == EM_TITLE) ++menu, item = -1, sub = 0;
                else if (tag->ti_Tag == EM_ITEM) ++item, sub = -1;
                else ++sub;
            }
            current = &newMenus_[made];
            info = &entries_[made];
            ++made;
            current->nm_Type = UBYTE(tag->ti_Tag == EM_TITLE ? NM_TITLE : tag->ti_Tag == EM_ITEM ? NM_ITEM : NM_SUB);
            current->nm_Label = Text(tag);
            bool bar = Text(tag) && strcmp(Text(tag), kBar) == 0;
            // A bar inside a group advances sub but not radioPosition: for A, bar, B the subs are
            // 0, 1, 2, while A and B have positions 1 and 2.
            if (bar) {
                current->nm_Label = NM_BARLABEL;
            } else if (radio) {
                current->nm_Flags |= kCheckIt;
                // Set bits name the sub-items that lose their check when this one gets it, so its
                // own bit is clear: sub 2 gives 0xFFFFFFFB.
                current->nm_MutualExclude = LONG(~(uint32_t(1) << (sub & 31)));
                info->radio = radio;
                info->radioPosition = ++radioPosition;
            }
            // The second item of the first menu packs to 31 << 11 | 1 << 5 | 0 = 0xF820, and its
            // first sub-item to 0x0020.
            uint32_t number = uint32_t(sub & 31) << 11 | uint32_t(item & 63) << 5 | uint32_t(menu & 31);
            info->menuNumber = tag->ti_Tag == EM_TITLE || bar ? 0 : number;
            // Without EM_ID the count starts at -1, and titles use up a number while bars do not:
            // title, item, bar, item get -1, 0, -1, 1.
            info->id = bar ? -1 : nextId++;
            break;
        }
        case EM_KEY:
            RequireEntry(current, "EM_KEY");
            current->nm_CommKey = Text(tag);
            break;
        case EM_TICK:
            RequireEntry(current, "EM_TICK");
            current->nm_Flags |= kCheckIt | kToggle;
            info->tick = reinterpret_cast<int8_t *>(tag->ti_Data);
            break;
        case EM_SUBTICK:
            RequireEntry(current, "EM_SUBTICK");
            // The entry carrying this tag is the parent item, not a member of the group; the
            // position restarts so that its first sub-item becomes 1.
            radio = reinterpret_cast<int32_t *>(tag->ti_Data);
            radioPosition = 0;
            break;
        case EM_GHOST:
            RequireEntry(current, "EM_GHOST");
            info->ghost = reinterpret_cast<int8_t *>(tag->ti_Data);
            break;
        case EM_ID:
            if (LONG(tag->ti_Data) < 0) RaiseMethod("EMU", kClass, "new", "EM_ID tag cannot have a value < 0");
            nextId = int32_t(tag->ti_Data);
            break;
        default:
            break;
        }
    }
    newMenus_[made].nm_Type = NM_END;
}

// Needs both the strip and the visual info, which the callers test first, and must succeed before
// the strip is set on a window.
bool cEasyMenus::layOut() {
    TagItem options[] = {{GTMN_NewLookMenus, TRUE}, {TAG_DONE, 0}};
    return IGadTools->LayoutMenusA(strip_, visualInfo_, options);
}

void cEasyMenus::newForWindow(Window *window, const TagItem *tags) {
    if (!window) RaiseMethod("EMU", kClass, "reattachToWindow", "win=NIL");
    window_ = window;
    TagItem none[] = {{TAG_DONE, 0}};
    visualInfo_ = IGadTools->GetVisualInfoA(window->WScreen, none);
    // Parsing comes before the test of the visual info, so wrong tags raise and the tables exist
    // even when the platform gives none.
    create(tags);
    if (!visualInfo_) return;
    strip_ = IGadTools->CreateMenusA(newMenus_, none);
    if (!strip_ || !layOut() || !IIntuition->SetMenuStrip(window_, strip_)) return;
    update();
}

void cEasyMenus::update() {
    if (!strip_) return;
    // The strip is off the window while flags change under it. ResetMenuStrip() is enough to put
    // it back, since only CHECKED and ITEMENABLED were touched and the layout still holds.
    if (window_) IIntuition->ClearMenuStrip(window_);
    for (uint32_t i = 0; i + 1 < count_; ++i) {
        const MenuEntryInfo &e = entries_[i];
        MenuItem *item = IIntuition->ItemAddress(strip_, e.menuNumber & 0xFFFF);
        if (!item) continue;
        auto mark = [&](bool on, UWORD flag) { item->Flags = on ? (item->Flags | flag) : (item->Flags & ~flag); };
        if (e.tick) mark(*e.tick != 0, CHECKED);
        if (e.radio) mark(*e.radio == e.radioPosition, CHECKED);
        if (e.ghost) mark(*e.ghost == 0, ITEMENABLED);
    }
    if (window_) IIntuition->ResetMenuStrip(window_, strip_);
}

// Handles one item per call, as a matching entry never has ID -1 and so ends the loop; NextSelect
// leads to the next item of a multiple pick. A code without an item answers -1 and MENUNULL, while
// an item missing from the table raises "BUG".
cEasyMenus::Pick cEasyMenus::menuPickCodeToID(uint16_t code) {
    int32_t id = -1;
    while (id == -1 && code != MENUNULL) {
        MenuItem *item = strip_ ? IIntuition->ItemAddress(strip_, code) : nullptr;
        if (!item) {
            code = MENUNULL;
            break;
        }
        const MenuEntryInfo *found = nullptr;
        for (uint32_t i = 0; i + 1 < count_ && !found; ++i)
            if (entries_[i].menuNumber == code && entries_[i].id != -1) found = &entries_[i];
        if (!found) RaiseMethod("BUG", kClass, "menuPickCodeToID", "failed to find menu item");
        id = found->id;
        if (found->tick) *found->tick = (item->Flags & CHECKED) ? -1 : 0;
        else if (found->radio) *found->radio = found->radioPosition;
        code = item->NextSelect;
    }
    return {id, code};
}

void cEasyMenus::removeFromWindow() {
    if (!window_) RaiseMethod("EMU", kClass, "removeFromWindow", "already removed!");
    if (strip_) IIntuition->ClearMenuStrip(window_);
    window_ = nullptr;
}

// The new window may be on another screen, so fresh visual info is fetched and the strip laid out
// again; the old info is freed only once the new one is there. The bound variables are not read
// here: changes made while detached show after update().
void cEasyMenus::reattachToWindow(Window *window) {
    if (!window) RaiseMethod("EMU", kClass, "reattachToWindow", "win=NIL");
    if (window_) RaiseMethod("EMU", kClass, "reattachToWindow", "already attached!");
    window_ = window;
    TagItem none[] = {{TAG_DONE, 0}};
    if (APTR vi = IGadTools->GetVisualInfoA(window->WScreen, none)) {
        if (visualInfo_) IGadTools->FreeVisualInfo(visualInfo_);
        visualInfo_ = vi;
    }
    if (strip_ && visualInfo_ && layOut()) IIntuition->SetMenuStrip(window_, strip_);
}

} // namespace classlib

namespace classlib {

namespace {
constexpr const char *kClass2 = "cEasyMenus2";
ULONG T(const char *text) { return ULONG(reinterpret_cast<uintptr_t>(text)); }
}

cEasyMenus2::~cEasyMenus2() {
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        freeTags();
        delete menus_;
    } catch (...) {
    }
}

void cEasyMenus2::create(Window *window) { window_ = window; }

void cEasyMenus2::freeTags() {
    for (Block *block = first_; block;) {
        Block *next = block->next;
        FreeBlock(block->items);
        FreeBlock(block);
        block = next;
    }
    first_ = last_ = nullptr;
}

void cEasyMenus2::add(Values tags, Values moreTags) {
    if (tags.size() % 2 || moreTags.size() % 2) RaiseMethod("BUG", kClass2, "add", "size is wrong");
    // The final tag of the last block is about to be overwritten with the link, so it must still
    // be the terminator.
    if (last_ && last_->items[last_->count - 1].ti_Tag != TAG_DONE)
        RaiseMethod("BUG", kClass2, "add", "TAG_DONE is missing");
    // Pairs plus the terminator: two pairs in tags and one in moreTags make 3 + 1 = 4 tag items.
    uint32_t count = uint32_t((tags.size() + moreTags.size()) / 2 + 1);
    auto *items = static_cast<TagItem *>(AllocCleared(count * sizeof(TagItem)));
    Block *block;
    try {
        block = static_cast<Block *>(AllocCleared(sizeof(Block)));
    } catch (...) {
        FreeBlock(items);
        throw;
    }
    TagItem *at = items;
    for (Values list : {tags, moreTags})
        for (auto v = list.begin(); v != list.end(); v += 2, ++at) *at = {*v, *(v + 1)};
    *at = {TAG_DONE, 0};
    *block = {count, items, nullptr};
    if (last_) {
        // TAG_MORE makes NextTagItem() go on in the new block, so the chain reads as one list and
        // earlier blocks never move.
        last_->items[last_->count - 1] = {TAG_MORE, reinterpret_cast<ULONG>(items)};
        last_->next = block;
    } else {
        first_ = block;
    }
    last_ = block;
}

void cEasyMenus2::addTitle(const char *text, Values moreTags) { add({EM_TITLE, T(text)}, moreTags); }

void cEasyMenus2::addItem(int32_t id, const char *text, Values moreTags) {
    add({EM_ID, ULONG(id), EM_ITEM, T(text)}, moreTags);
}

void cEasyMenus2::addBar() { add({EM_ITEM, T("---")}); }

void cEasyMenus2::addSub(const char *text, Values moreTags) { add({EM_SUB, T(text)}, moreTags); }

void cEasyMenus2::build() {
    if (!first_) RaiseMethod("EMU", kClass2, "build", "no menus have been added");
    delete menus_;
    // Cleared before the allocation, so that a raise there leaves no pointer to the deleted menus.
    menus_ = nullptr;
    menus_ = new cEasyMenus;
    menus_->newForWindow(window_, first_->items);
    // The parser has taken over the tag values, so the blocks can go; the texts and variables they
    // point to are still in use. If newForWindow() raises, this is not reached and the tags
    // remain.
    freeTags();
}

cEasyMenus &cEasyMenus2::built(const char *method) const {
    if (!menus_) RaiseMethod("EMU", kClass2, method, "menus have not been built yet");
    return *menus_;
}

void cEasyMenus2::update() { built("update").update(); }

cEasyMenus::Pick cEasyMenus2::menuPickCodeToID(uint16_t code) {
    return built("menuPickCodeToID").menuPickCodeToID(code);
}

void cEasyMenus2::removeFromWindow() { built("removeFromWindow").removeFromWindow(); }

void cEasyMenus2::reattachToWindow(Window *window) { built("reattachToWindow").reattachToWindow(window); }

} // namespace classlib
