#pragma once
// Item-ID lists as Base64 text, the form in which settings keep a folder. The lists come from
// and go to the shell allocator (CShellHelper::FreeITEMID frees them). Reentrant.
#include <QString>

#include "platform/shell/ItemIdList.h"

class CyoUtils {
public:
    CyoUtils& operator=(const CyoUtils&) { return *this; }

    // "" for null; otherwise the Base64 text of the list's bytes, terminator included.
    static QString EncodeITEMID(LPCITEMIDLIST list);
    // A new list from the text; null for text whose length is not a multiple of 4, empty text,
    // text that does not decode, or bytes that do not form a whole list (an item or the
    // terminator running past the block).
    static LPITEMIDLIST DecodeITEMID(const QString& text);
};
