/*
 * Copies and frees edit records so that a copy shares neither picture nor command with its source.
 */
#include "Quorbel/catalogue/EditState.h"

#include "Quorbel/image/ImageCmd.h"
#include "platform/image/CxImage.h"

EditState* CloneImageState(const EditState* state) {
    if (!state)
        return nullptr;
    auto* copy = new EditState;
    copy->picture = state->picture ? new CxImage(*state->picture) : nullptr;
    // release() passes the clone to the record as a raw pointer, which FreeEditState deletes.
    copy->command = state->command ? state->command->Clone().release() : nullptr;
    copy->mode = state->mode;
    return copy;
}

void FreeEditState(EditState* state) {
    if (!state)
        return;
    delete state->picture;
    delete state->command;
    delete state;
}
