#pragma once
// Messages that the main frame takes; those the lower layers share are in platform/Messages.h.
#include "platform/Messages.h"

inline constexpr UINT UM_FRAME_PING = 0x17F0;          // answered with 1
inline constexpr UINT UM_PROGRESS = 0x191A;            // 0 to 100: busy indicator on; above 100: off
inline constexpr UINT UM_BREADCRUMB_NAVIGATE = 0x191C; // to a tab: lParam a list to browse
