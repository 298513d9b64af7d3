// The requester the frame and the class loader show when the toolkit cannot work: a
// plain system requester, since there is no application to show a toolkit one.
#include "../frame/kelmaster_private.h"
#include <intuition/intuition.h>

void ShowErrorRequester(CONST_STRPTR title, CONST_STRPTR format, const ULONG *args) {
    EasyStruct es = {};
    es.es_StructSize = sizeof es;
    es.es_Title = title;
    es.es_TextFormat = format;
    es.es_GadgetFormat = "OK";
    IIntuition->EasyRequestArgs(nullptr, &es, nullptr, const_cast<ULONG *>(args));
}
