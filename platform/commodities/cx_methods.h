/*
 * Declares the calls with which programs build trees of commodity objects under brokers and work
 * with input descriptions and messages. Each takes the interface pointer first, as a call through
 * a slot passes it, and objects are known to callers only as CxObj handles. A program usually
 * makes its broker, attaches objects to it and then switches it on with ActivateCxObj.
 */
#ifndef TAVRO_COMMODITIES_CX_METHODS_H
#define TAVRO_COMMODITIES_CX_METHODS_H
// The methods of commodities.library's "main" interface, one per slot.
#include <interfaces/commodities.h>

namespace tavro::cx {

// The type decides how the arguments are read: CX_SEND takes a port and an ID, CX_SIGNAL a task
// and a signal.
CxObj *CreateCxObj(CommoditiesIFace *, ULONG type, LONG arg1, LONG arg2);
CxObj *CxBroker(CommoditiesIFace *, const struct NewBroker *nb, LONG *error);
LONG ActivateCxObj(CommoditiesIFace *, CxObj *co, LONG on);
void DeleteCxObj(CommoditiesIFace *, CxObj *co);
void DeleteCxObjAll(CommoditiesIFace *, CxObj *co);
ULONG CxObjType(CommoditiesIFace *, const CxObj *co);
LONG CxObjError(CommoditiesIFace *, const CxObj *co);
void ClearCxObjError(CommoditiesIFace *, CxObj *co);
LONG SetCxObjPri(CommoditiesIFace *, CxObj *co, LONG pri);
void AttachCxObj(CommoditiesIFace *, CxObj *head, CxObj *co);
void EnqueueCxObj(CommoditiesIFace *, CxObj *head, CxObj *co);
// A null pred, or one not attached directly to head, puts the object first.
void InsertCxObj(CommoditiesIFace *, CxObj *head, CxObj *co, CxObj *pred);
void RemoveCxObj(CommoditiesIFace *, CxObj *co);
void SetTranslate(CommoditiesIFace *, CxObj *translator, struct InputEvent *events);
void SetFilter(CommoditiesIFace *, CxObj *filter, CONST_STRPTR text);
void SetFilterIX(CommoditiesIFace *, CxObj *filter, const IX *ix);
LONG ParseIX(CommoditiesIFace *, CONST_STRPTR text, IX *ix);
ULONG CxMsgType(CommoditiesIFace *, const CxMsg *msg);
APTR CxMsgData(CommoditiesIFace *, const CxMsg *msg);
LONG CxMsgID(CommoditiesIFace *, const CxMsg *msg);
void DivertCxMsg(CommoditiesIFace *, CxMsg *msg, CxObj *head, CxObj *returnTo);
void RouteCxMsg(CommoditiesIFace *, CxMsg *msg, CxObj *to);
void DisposeCxMsg(CommoditiesIFace *, CxMsg *msg);
BOOL InvertKeyMap(CommoditiesIFace *, ULONG ansiCode, struct InputEvent *event, const struct KeyMap *map);
void AddIEvents(CommoditiesIFace *, struct InputEvent *events);
BOOL MatchIX(CommoditiesIFace *, const struct InputEvent *event, const IX *ix);

} // namespace tavro::cx

#endif
