// Every method, attribute and value ID of the toolkit and its classes.
#pragma once

#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

// All tables in one, for code that walks every ID (see kel/ids/table.h for the entries).
#define KEL_IDS_ALL(ID, ALIAS, VALUE, REUSE)   \
    KEL_IDS_NOTIFY(ID, ALIAS, VALUE, REUSE)      \
    KEL_IDS_APPLICATION(ID, ALIAS, VALUE, REUSE) \
    KEL_IDS_WINDOW(ID, ALIAS, VALUE, REUSE)      \
    KEL_IDS_SERVICES(ID, ALIAS, VALUE, REUSE)
