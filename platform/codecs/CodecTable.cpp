// The formats whose codecs live in this folder. Each codec adds its case here; a format without
// a case is read and written by Qt's image plugins where Qt has one, and is refused otherwise.
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageFormats.h"

const ImageCodec* ExternalImageCodec(int formatId) {
    switch (formatId) {
    default:
        return nullptr;
    }
}
