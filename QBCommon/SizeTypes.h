#pragma once
// The output sizes that the export and resize panels offer, in the order they list them. The
// panels keep a pointer to a row as the data of each list entry, so the rows never move.
#include <cstdint>

struct tagSizeType {
    // 0 the picture's own size, 1 width x height pixels, 2 a percentage held in width (height
    // repeats it), 3 the screen size.
    std::int32_t type;
    std::int32_t width;
    std::int32_t height;
    std::int32_t reserved; // 0 in every row
};

extern const tagSizeType g_sizeTypes[12];
