/*
 * Clones plain commands, which are a code and a frame alone.
 */
#include "Quorbel/image/ImageCmd.h"

std::unique_ptr<ImageCmd> ImageCmd::Clone() const {
    return CloneAs(*this);
}
