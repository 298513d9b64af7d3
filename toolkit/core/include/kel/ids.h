// Every method, attribute and value ID of the toolkit and its classes.
#pragma once

#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

// All tables in one, for code that walks every ID (kel/ids/table.h describes the entries).
#define KEL_IDS_ALL(ID, ALIAS, VALUE, REUSE)      \
    KEL_IDS_NOTIFY(ID, ALIAS, VALUE, REUSE)       \
    KEL_IDS_APPLICATION(ID, ALIAS, VALUE, REUSE)  \
    KEL_IDS_WINDOW(ID, ALIAS, VALUE, REUSE)       \
    KEL_IDS_SERVICES(ID, ALIAS, VALUE, REUSE)     \
    KEL_IDS_AREA(ID, ALIAS, VALUE, REUSE)         \
    KEL_IDS_GROUP(ID, ALIAS, VALUE, REUSE)        \
    KEL_IDS_IMAGE(ID, ALIAS, VALUE, REUSE)        \
    KEL_IDS_LIST(ID, ALIAS, VALUE, REUSE)         \
    KEL_IDS_GADGETS(ID, ALIAS, VALUE, REUSE)      \
    KEL_IDS_WIDGETS(ID, ALIAS, VALUE, REUSE)      \
    KEL_IDS_FILELISTS(ID, ALIAS, VALUE, REUSE)    \
    KEL_IDS_LOOKS(ID, ALIAS, VALUE, REUSE)        \
    KEL_IDS_SETTINGS(ID, ALIAS, VALUE, REUSE)
