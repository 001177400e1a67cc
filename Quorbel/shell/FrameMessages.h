#pragma once
// Messages that the main frame takes (platform/Messages.h).
#include "platform/WinTypes.h"

inline constexpr UINT WM_COMMAND = 0x0111;            // command id in the low word of wParam
inline constexpr UINT UM_FRAME_PING = 0x17F0;         // answered with 1
inline constexpr UINT UM_PROGRESS = 0x191A;           // 0 to 100: busy indicator on; above 100: off
inline constexpr UINT UM_IMAGE_MODE_CHANGED = 0x191E; // file item, 1: cache its picture, else drop it
inline constexpr UINT UM_BREADCRUMB_NAVIGATE =
    0x191C; // to a tab: lParam a list to browse, 0: the typed address
