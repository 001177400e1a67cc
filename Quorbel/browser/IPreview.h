#pragma once
// What every window of the Preview pane offers its host, the preview kinds and the "View &Plugin"
// commands that choose between them.
//
// A kind window derives from its widget class first and from IPreview second; the host reaches
// its IPreview by dynamic_cast. User-interface thread only.
#include "platform/WinTypes.h"

class CItemFile;

// The preview kinds. -1 only asks for the default and is never the current kind.
enum PreviewKind {
    kPreviewDefault = -1,
    kPreviewNone = 0,
    kPreviewImage = 1,
    kPreviewText = 2,
    kPreviewWeb = 3, // also PDF
    kPreviewHex = 4,
    kPreviewAudio = 5,
    kPreviewVideo = 6,
    kPreviewOffice = 7,
};
inline constexpr int kPreviewKindCount = 8;

// To the host: wParam a kind -1..7, lParam 0: run that kind's command.
inline constexpr UINT UM_PREVIEW_SET_KIND = 0x18B8;
// To the host: wParam a kind, lParam the command's CommandUI*: fill in its state.
inline constexpr UINT UM_PREVIEW_UPDATE_KIND = 0x18B9;

struct PreviewKindCommand {
    UINT id;
    int kind;
    const char* text;
};
// In the order of the "View &Plugin" menu (a separator before "&Default").
inline constexpr PreviewKindCommand kPreviewKindCommands[] = {
    {33450, kPreviewImage, "&Image View"},
    {33314, kPreviewText, "&Text View"},
    {33312, kPreviewHex, "&Hex View"},
    {33449, kPreviewWeb, "&IE ActiveX"},
    {33448, kPreviewOffice, "&Office ActiveX"},
    {33313, kPreviewDefault, "&Default"},
    {33447, kPreviewNone, "&None"},
};

class IPreview {
public:
    virtual ~IPreview() = default;
    // Shows the file (the item stays the caller's); null drops what the window shows and holds.
    virtual void ShowItem(CItemFile* item) = 0;
};
