#pragma once
// The programs' built-in string table: numbered English texts, where the platform kept string
// resources. Each program adds its table at start-up; language files translate over it.
// Used on the user-interface thread.
#include <QHash>
#include <QString>

#include "platform/WinTypes.h"

// Adds texts to the table; a number already there takes the new text.
void AddStringResources(const QHash<UINT, QString>& strings);
// The text of the number; empty when the table has none.
QString LoadStringResource(UINT id);
