#ifndef DOS_DOSTAGS_H
#define DOS_DOSTAGS_H
// Tags of dos calls: process creation, command running, dos objects, examining and
// disk information.
#include <utility/tagitem.h>

// SystemTagList
#define SYS_Dummy (TAG_USER + 32)
#define SYS_Input (SYS_Dummy + 1)       // input handle (closed when the command ends)
#define SYS_Output (SYS_Dummy + 2)      // output handle (closed when the command ends)
#define SYS_Asynch (SYS_Dummy + 3)      // run without waiting; the result is 0 when started
#define SYS_UserShell (SYS_Dummy + 4)
#define SYS_CustomShell (SYS_Dummy + 5)
#define SYS_Error (SYS_Dummy + 6)       // error handle

// CreateNewProc (SystemTagList takes them too)
#define NP_Dummy (TAG_USER + 1000)
#define NP_Seglist (NP_Dummy + 1)       // segment list to run
#define NP_FreeSeglist (NP_Dummy + 2)   // unload it when the process ends
#define NP_Entry (NP_Dummy + 3)         // entry function instead of a segment list
#define NP_Input (NP_Dummy + 4)
#define NP_Output (NP_Dummy + 5)
#define NP_CloseInput (NP_Dummy + 6)
#define NP_CloseOutput (NP_Dummy + 7)
#define NP_Error (NP_Dummy + 8)
#define NP_CloseError (NP_Dummy + 9)
#define NP_CurrentDir (NP_Dummy + 10)   // lock, given to the process
#define NP_StackSize (NP_Dummy + 11)
#define NP_Name (NP_Dummy + 12)
#define NP_Priority (NP_Dummy + 13)
#define NP_ConsoleTask (NP_Dummy + 14)
#define NP_WindowPtr (NP_Dummy + 15)
#define NP_HomeDir (NP_Dummy + 16)      // PROGDIR: of the process
#define NP_CopyVars (NP_Dummy + 17)     // copy the creator's local variables (default TRUE)
#define NP_Cli (NP_Dummy + 18)          // give the process a CLI context
#define NP_Path (NP_Dummy + 19)         // command path (PathNode chain) for the CLI
#define NP_CommandName (NP_Dummy + 20)
#define NP_Arguments (NP_Dummy + 21)
#define NP_NotifyOnDeath (NP_Dummy + 22)
#define NP_Synchronous (NP_Dummy + 23)
#define NP_ExitCode (NP_Dummy + 24)
#define NP_ExitData (NP_Dummy + 25)
#define NP_UserData (NP_Dummy + 26)     // the task's tc_UserData
#define NP_Child (NP_Dummy + 27)        // the process ends before its creator does
#define NP_StartupMsg (NP_Dummy + 33)   // message put to the process's port before it runs

// AllocDosObject
#define ADO_Dummy (TAG_USER + 2000)
#define ADO_FH_Mode (ADO_Dummy + 1)     // DOS_FILEHANDLE: the open mode
#define ADO_DirLen (ADO_Dummy + 2)      // DOS_CLI: buffer sizes of the texts
#define ADO_CommNameLen (ADO_Dummy + 3)
#define ADO_CommFileLen (ADO_Dummy + 4)
#define ADO_PromptLen (ADO_Dummy + 5)
#define ADO_NotifyName (ADO_Dummy + 9)  // DOS_NOTIFYREQUEST: file or variable path
#define ADO_NotifyUserData (ADO_Dummy + 10)
#define ADO_NotifyMethod (ADO_Dummy + 11) // NRF_SEND_MESSAGE or NRF_SEND_SIGNAL
#define ADO_NotifyPort (ADO_Dummy + 12)
#define ADO_NotifyTask (ADO_Dummy + 13)
#define ADO_NotifySignalNumber (ADO_Dummy + 14)
#define ADO_NotifyInitial (ADO_Dummy + 17)   // notify once at start with the present state
#define ADO_NotifyWaitReply (ADO_Dummy + 19) // no new message until the last is replied

// ExamineObject and ObtainDirContext
#define EX_Dummy (TAG_USER + 4000)
#define EX_StringNameInput (EX_Dummy + 1)
#define EX_FileHandleInput (EX_Dummy + 2)
#define EX_LockInput (EX_Dummy + 3)
#define EX_DataFields (EX_Dummy + 4)    // EXF_* (default EXF_ALL)
#define EX_MatchString (EX_Dummy + 5)   // pattern text the names must match
#define EX_MatchFunc (EX_Dummy + 6)     // hook (hook, ExamineData, 0): non-zero keeps the entry
#define EX_DoCurrentDir (EX_Dummy + 7)  // ExamineDir runs with the directory as current dir

// GetDiskInfo
#define GDI_Dummy (TAG_USER + 4300)
#define GDI_StringNameInput (GDI_Dummy + 1)
#define GDI_FileHandleInput (GDI_Dummy + 2)
#define GDI_LockInput (GDI_Dummy + 3)
#define GDI_InfoData (GDI_Dummy + 4)    // where the InfoData goes

// TimedDosRequester
#define TDR_Dummy (TAG_USER + 3500)
#define TDR_FormatString (TDR_Dummy + 1)
#define TDR_TitleString (TDR_Dummy + 2)
#define TDR_GadgetString (TDR_Dummy + 3)  // "|"-separated buttons
#define TDR_ImageType (TDR_Dummy + 4)     // TDRIMAGE_*
#define TDR_Timeout (TDR_Dummy + 5)       // seconds; 0 waits for an answer
#define TDR_ArgArray (TDR_Dummy + 6)      // arguments of the format
#define TDR_Inactive (TDR_Dummy + 7)
#define TDR_CharSet (TDR_Dummy + 8)
#define TDR_Window (TDR_Dummy + 9)
#define TDR_Screen (TDR_Dummy + 10)
#define TDR_PubScreenName (TDR_Dummy + 11)
#define TDRIMAGE_DEFAULT 0
#define TDRIMAGE_INFO 1
#define TDRIMAGE_WARNING 2
#define TDRIMAGE_ERROR 3
#define TDRIMAGE_QUESTION 4

// dos object kinds (AllocDosObject)
#define DOS_FILEHANDLE 0
#define DOS_EXALLCONTROL 1
#define DOS_FIB 2
#define DOS_STDPKT 3
#define DOS_CLI 4
#define DOS_RDARGS 5
#define DOS_ANCHORPATH 6
#define DOS_INFODATA 7
#define DOS_NOTIFYREQUEST 8
#define DOS_LOCK 9
#define DOS_DOSLIST 10
#define DOS_EXAMINEDATA 11
#define DOS_DOSENVEC 12

#endif
