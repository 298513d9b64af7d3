#ifndef KEL_BUILTIN_CLASSES_H
#define KEL_BUILTIN_CLASSES_H
// The table of the built-in classes, apart so that the registry, the declarations of the
// classes' functions and the tests all follow from this one list.
// In creation order: every superclass before its subclasses.
// C(Name, superclass name, Kept or Plain): the registry keeps a Kept class in <Name>Class.
#define KEL_BUILTIN_CLASSES(C) \
    C(Semaphore, "rootclass", Plain) \
    C(Applist, "Semaphore.kel", Plain) \
    C(Imagespace, "Semaphore.kel", Plain) \
    C(Cclist, "Semaphore.kel", Plain) \
    C(Dataspace, "Semaphore.kel", Plain) \
    C(Configdata, "Dataspace.kel", Kept) \
    C(Screenspace, "Dataspace.kel", Plain) \
    C(Process, "Semaphore.kel", Plain) \
    C(Pubscreen, "Process.kel", Plain) \
    C(Notify, "rootclass", Kept) \
    C(Family, "Notify.kel", Plain) \
    C(Menustrip, "Family.kel", Plain) \
    C(Menu, "Family.kel", Plain) \
    C(Menuitem, "Family.kel", Plain) \
    C(Application, "Notify.kel", Kept) \
    C(Window, "Notify.kel", Kept) \
    C(Area, "Notify.kel", Kept) \
    C(Image, "Area.kel", Kept) \
    C(Bitmap, "Area.kel", Plain) \
    C(Bodychunk, "Bitmap.kel", Plain) \
    C(Text, "Area.kel", Kept) \
    C(Rectangle, "Area.kel", Kept) \
    C(Balance, "Area.kel", Plain) \
    C(Gadget, "Area.kel", Plain) \
    C(String, "Gadget.kel", Kept) \
    C(Group, "Area.kel", Kept) \
    C(Rootgrp, "Group.kel", Plain) \
    C(List, "Group.kel", Plain) \
    C(Numeric, "Area.kel", Plain) \
    C(Slider, "Numeric.kel", Plain) \
    C(Prop, "Gadget.kel", Plain) \
    C(Cycle, "Group.kel", Plain) \
    C(Scrollbar, "Group.kel", Plain) \
    C(Listview, "Group.kel", Plain) \
    C(Radio, "Group.kel", Plain) \
    C(Popstring, "Group.kel", Plain) \
    C(Popobject, "Popstring.kel", Plain) \
    C(Poplist, "Popobject.kel", Plain) \
    C(Register, "Group.kel", Plain) \
    C(Kccprefs, "Group.kel", Plain) \
    C(Virtgroup, "Group.kel", Kept) \
    C(Scrollgroup, "Group.kel", Plain) \
    C(Winborder, "rootclass", Plain)

#endif
