#pragma once
// One entry of a file item's edit history: the picture after an edit, the image command that
// produced it and the mode value that came with it. The entry owns both objects; whoever deletes
// an entry deletes them first (the item's history does that when it is cleared).
class CxImage;
class ImageCmd;

struct EditState {
    CxImage* picture = nullptr;
    ImageCmd* command = nullptr;
    int mode = 0;
};

// A new record that deep-copies state (picture copied, command cloned, mode value copied); null
// for no input.
EditState* CloneImageState(const EditState* state);
// Deletes the record's picture, its command and the record; nothing for null.
void FreeEditState(EditState* state);
