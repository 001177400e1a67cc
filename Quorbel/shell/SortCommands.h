#pragma once
// The Sort By commands of a tab's view and the column keys they sort by.
#include "platform/WinTypes.h"

// Sorts ascending by a column key.
constexpr UINT kSortByKeyFirst = 36000;
constexpr UINT kSortByKeyLast = 37000;
// Re-sort by the source's current key.
constexpr UINT kSortAscending = 32853;
constexpr UINT kSortDescending = 32854;

// The column key a Sort By command sorts by: the menu's entries and 36000 + key; 0 for any other
// command.
int SortKeyOfCommand(UINT id);
