/*
 * Converts item-ID lists to Base64 text and back, with g_oShellHelper measuring, allocating and
 * freeing the lists. Decoding hands out a list only after both the text and its bytes have passed
 * the checks.
 */
#include "QBUtils/CyoUtils.h"

#include "QBUtils/CyoDecode.h"
#include "QBUtils/CyoEncode.h"
#include "QBUtils/ShellHelper.h"

QString CyoUtils::EncodeITEMID(LPCITEMIDLIST list) {
    if (!list)
        return QString();
    const quint32 size = g_oShellHelper.GetITEMIDSize(list);
    QString text(CyoEncode::Base64EncodeGetLength(size), Qt::Uninitialized);
    CyoEncode::Base64Encode(text.data(), list, size);
    return text;
}

LPITEMIDLIST CyoUtils::DecodeITEMID(const QString& text) {
    const quint32 size = CyoDecode::Base64DecodeGetLength(quint32(text.size()));
    // The length was cut to 32 bits above; counting back, as from 6 bytes to 8 characters, rejects
    // a text too long for that.
    if (text.isEmpty() || size == CYO_FAILED || qsizetype(size) / 3 * 4 != text.size())
        return nullptr;
    // Zeroed, so a text that lacks the terminator still ends in one, as older settings rely on.
    LPITEMIDLIST list = g_oShellHelper.CreateITEMID(size);
    if (!list)
        return nullptr;
    // The decoder writes whole groups, so the block has the full size even when pads make the real
    // count smaller.
    if (CyoDecode::Base64Decode(list, text.constData(), quint32(text.size())) == CYO_FAILED ||
        !IsWellFormedIDList(list, size)) {
        g_oShellHelper.FreeITEMID(list);
        return nullptr;
    }
    return list;
}
