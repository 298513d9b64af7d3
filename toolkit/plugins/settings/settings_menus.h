#ifndef KEL_SETTINGS_MENUS_H
#define KEL_SETTINGS_MENUS_H
// The settings editor's context menus: all pages, one page and one item, each with the
// presets found in "kel:presets", and the actions they start.
#include <exec/types.h>
#include <intuition/classusr.h>
#include <libraries/gadtools.h>

namespace kel::settings {

constexpr ULONG kMaxPresets = 30;

struct Menus {
    Object *allPages, *page, *item;
    NewMenu presets[kMaxPresets + 2];
    char title[32];
};

// Fills the menu texts once per loaded plug-in.
void LocalizeMenus();
// The three strips, for one application's settings or for the global ones, each with a
// "Presets" item when the directory holds settings files; names go into the pool.
void MakeMenus(Menus &m, bool perApplication, APTR pool);
void DisposeMenus(Menus &m);

// What a chosen entry does to the working configuration within its scope: an item (> 0),
// the items of built-in page n (-(n + 1)), all (0), or a custom page's items (pageFilter).
void MenuAction(Object *config, Object *appConfig, ULONG itemFilter, ULONG pageFilter, Object *menuItem);

} // namespace kel::settings

#endif
