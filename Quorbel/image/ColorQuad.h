#pragma once
// A colour as the image library stores palette entries and fill colours: four bytes in the order
// blue, green, red, reserved (alpha where the library uses one).
#include <QtGlobal>

struct ColorQuad {
    quint8 blue = 0;
    quint8 green = 0;
    quint8 red = 0;
    quint8 reserved = 0;

    // A colour value as the windows keep it, 0x00BBGGRR, with reserved 0.
    static constexpr ColorQuad FromColorRef(quint32 colorRef) {
        return {quint8((colorRef >> 16) & 0xFF), quint8((colorRef >> 8) & 0xFF), quint8(colorRef & 0xFF), 0};
    }

    friend constexpr bool operator==(const ColorQuad&, const ColorQuad&) = default;
};
static_assert(sizeof(ColorQuad) == 4);
