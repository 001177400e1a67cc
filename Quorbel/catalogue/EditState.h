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
