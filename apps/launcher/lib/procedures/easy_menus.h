#ifndef LAUNCHER_LIB_EASY_MENUS_H
#define LAUNCHER_LIB_EASY_MENUS_H
// A window's pull-down menus from one tag list: titles, items and sub-items with IDs of
// the program's own, shortcut keys, check marks, radio groups and ghosting bound to the
// program's variables. Texts and variables are referenced: they must outlive the menus.
// The program opens gadtools (IGadTools), intuition and utility.
#include "../base/class_base.h"
#include <cstdint>
#include <initializer_list>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <utility/tagitem.h>

namespace classlib {

enum : uint32_t {
    EM_ID = 0x80000001,      // the next entry's ID (0 or more); later entries count on
    EM_TITLE = 0x80000002,   // a menu title
    EM_ITEM = 0x80000003,    // an item; "---" makes a separator bar
    EM_SUB = 0x80000004,     // a sub-item of the last item; "---" makes a bar
    EM_KEY = 0x80000005,     // shortcut of the last entry
    EM_TICK = 0x80000006,    // the last entry toggles a check mark held in a boolean byte
    EM_SUBTICK = 0x80000007, // the sub-items right after form a radio group (a 32-bit ordinal)
    EM_GHOST = 0x80000008,   // the last entry is disabled while a boolean byte is TRUE
};

// What a menu record of the platform cannot hold, one per entry.
struct MenuEntryInfo {
    uint32_t menuNumber;  // packed: sub-item bits 11-15, item 5-10, menu 0-4; 0 for titles and bars
    int32_t id;           // -1 for bars
    int8_t *tick;
    int8_t *ghost;
    int32_t *radio;
    int32_t radioPosition;  // from 1 within its group, 0 outside one
};

class cEasyMenus : public class_base {
public:
    CLASSLIB_CLASS(cEasyMenus, class_base)
    cEasyMenus() = default;
    ~cEasyMenus() override;

    // Makes the strip and attaches it; platform failures leave the window without menus.
    virtual void newForWindow(Window *window, const TagItem *tags);
    // Parses the tag list into the menu records and the entry table.
    virtual void create(const TagItem *tags);
    // Check marks and ghosting from the bound variables.
    virtual void update();
    struct Pick {
        int32_t id;         // -1 when nothing with an ID was picked
        uint16_t nextCode;  // MENUNULL when the pick is used up
    };
    // Stores the picked entry's mark in its variable. Call again with nextCode until it
    // is MENUNULL for every item of a multiple pick.
    virtual Pick menuPickCodeToID(uint16_t code);
    virtual void removeFromWindow();
    virtual void reattachToWindow(Window *window);

    const NewMenu *infoNewMenus() const { return newMenus_; }
    const MenuEntryInfo *infoEntries() const { return entries_; }
    uint32_t infoCount() const { return count_; }
    Menu *infoStrip() const { return strip_; }

private:
    bool layOut();

    Window *window_ = nullptr;
    APTR visualInfo_ = nullptr;
    Menu *strip_ = nullptr;
    NewMenu *newMenus_ = nullptr;
    MenuEntryInfo *entries_ = nullptr;
    uint32_t count_ = 0;
};

// Collects a menu tag list piece by piece (titles, items, bars, sub-items), then builds a
// cEasyMenus for the window from it; each build uses up what was added.
class cEasyMenus2 : public class_base {
public:
    CLASSLIB_CLASS(cEasyMenus2, class_base)
    using Values = std::initializer_list<ULONG>;
    cEasyMenus2() = default;
    // Also ends the built menus, which takes their strip off the window: the window must
    // still be open then.
    ~cEasyMenus2() override;

    virtual void create(Window *window);
    virtual void freeTags();
    // Tag/value pairs of tags, then of moreTags; an odd count raises "BUG" and adds nothing.
    virtual void add(Values tags, Values moreTags = {});
    virtual void addTitle(const char *text, Values moreTags = {});
    virtual void addItem(int32_t id, const char *text, Values moreTags = {});
    virtual void addBar();
    virtual void addSub(const char *text, Values moreTags = {});
    virtual void build();
    virtual void update();
    virtual cEasyMenus::Pick menuPickCodeToID(uint16_t code);
    virtual void removeFromWindow();
    virtual void reattachToWindow(Window *window);

    const TagItem *infoTags() const { return first_ ? first_->items : nullptr; }
    cEasyMenus *infoMenus() const { return menus_; }

private:
    struct Block {
        uint32_t count;
        TagItem *items;
        Block *next;
    };
    cEasyMenus &built(const char *method) const;

    Window *window_ = nullptr;
    Block *first_ = nullptr;
    Block *last_ = nullptr;
    cEasyMenus *menus_ = nullptr;
};

} // namespace classlib

#endif
