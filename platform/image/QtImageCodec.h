#pragma once
// Qt's image plugins as codecs. Qt reads BMP, GIF (also animated), PNG, ICO/CUR, TIFF, TGA
// (uncompressed only), WBMP, PNM and MNG, and writes BMP, PNG, ICO, TIFF, WBMP and PNM.
// The plugin is always chosen from the format id: Qt's content sniffing takes TGA files for ICO.
#include "platform/image/ImageCodec.h"

// The Qt codec of a format id, or null when Qt has no plugin for it; encode is null for the
// formats Qt reads only.
const ImageCodec* QtImageCodec(int formatId);

// The format id of data that Qt's readers recognise by content, 0 when none does.
int QtSniffFormat(const QByteArray& data);

// Reads the header of an image Qt's readers know, without naming the format (CheckFormat of 0).
bool QtReadAnyHeader(QIODevice& in, QSize& size, ImageCodecInfo& info, int& formatId, QString& error);
