#pragma once
// The per-target procedures of the processing worker's jobs (CProcessManager.h). Each runs on a
// thread of the job's parallel loop with its own clone of the job's command and changes only its
// own target; cancelled() is asked before and after the picture is chosen. A target skipped
// after its undo state was pushed (cancelled, the command does not fit, or a reshape or rotation
// refused by the picture operation) takes the state back and records nothing.
#include <functional>

class CItemFile;
class ImageCmd;

using CancelQuery = std::function<bool()>;

// UM_PROCESS_EFFECT: one undo state per application.
void RunEffectProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled);
// UM_PROCESS_ADJUST: a series of the same adjustment starts again from the picture before the
// series and keeps one undo state.
void RunAdjustProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled);
// UM_PROCESS_RESHAPE: on the full-resolution picture, earlier edits replayed onto a new decode.
void RunReshapeProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled);
// UM_PROCESS_ROTATE: the reshape procedure with the adjustment's series rule.
void RunRotateProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled);
// UM_PROCESS_FILES: lossless transform, quick rotate and restore of the item's file.
void RunFileProcedure(CItemFile* item, ImageCmd* command, const CancelQuery& cancelled);

// CDBManager2::SetItemImageEdited; an item the catalogue does not hold still keeps the mark, so
// that its backup is known for the rest of the session. Also used by the save worker.
void MarkImageEdited(CItemFile* item, int edited);
