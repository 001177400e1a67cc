#pragma once
// Turning image commands into pixels.
//
// ScaleImageCmdToImage prepares a command for one picture: it clears the picture's selection, sets
// the command's frame at its first fitting (the item's recorded size for a red-eye command, else
// the picture's own size), works out centred crops, margins and target sizes against the frame and
// scales every coordinate and size to the picture, so that an item replays its edits on a reduced
// or later picture where the user made them. ApplyImageEffect then performs the command.
//
// Both are re-entrant. Threads must not share one command, whose computed fields the fitting
// writes: a parallel job gives each target its own clone.
class CItemFile;
class CxImage;
class ImageCmd;

// False for a null command or picture, and for a centred crop that does not fit (the picture is
// then unchanged). The item may be null.
bool ScaleImageCmdToImage(ImageCmd* command, CItemFile* item, CxImage* picture);

// False for a null command or picture, or when the operation fails (the picture may then be
// partly changed). Codes without an operation succeed without a change.
bool ApplyImageEffect(ImageCmd* command, CxImage* picture);
