#pragma once
// The commands that the tab's view builds from its menus and panels, with the field values each
// menu or panel gives. Every builder returns a new command that the caller hands to a job.
#include <memory>

#include "Quorbel/image/ImageCmd.h"

// The colour tones of the "Colour tone" menu.
enum class ColorTone { Sepia, Red, Green, Blue, Purple };

// The hue of an RGB colour on the image library's HSL scale (0-255, with 85 green and 170 blue);
// a grey has no hue and gives 170.
qint32 HueOfColor(int red, int green, int blue);

// Rotation by whole degrees, bilinear, growing the picture to hold the turned one. A background
// colour of -1 (none) leaves the uncovered corners transparent.
std::unique_ptr<CmdRotate> BuildRotateCmd(int degrees, qint32 backgroundColorRef);

std::unique_ptr<CmdResample> BuildResampleCmd(qint32 sizeMode, qint32 value1, qint32 value2,
                                              qint32 resolution, bool keepProportions, quint8 method);

std::unique_ptr<CmdCanvas> BuildCanvasCmd(quint32 colorRef, qint32 marginMode, qint32 left, qint32 top,
                                          qint32 right, qint32 bottom);

std::unique_ptr<CmdCrop> BuildCropCmd(const QBRect& rect, qint32 resolution);

// One gamma for all channels.
std::unique_ptr<CmdGamma> BuildGammaCmd(float gamma);
// A gamma per channel.
std::unique_ptr<CmdGamma> BuildGammaRgbCmd(float red, float green, float blue);

// The ellipse is given in the coordinates of the item's full picture.
std::unique_ptr<CmdRemoveRedEye> BuildRedEyeCmd(float strength, const QBRect& ellipse);

std::unique_ptr<CmdAddText> BuildAddTextCmd(const QBRect& rect, TextInfo textInfo);

// File commands. The caller stops the folder watcher of ownerList before building them.
std::unique_ptr<CmdLosslessTransformations> BuildLosslessCmd(qint32 transform, QObject* ownerList);
std::unique_ptr<CmdQuickRotate> BuildQuickRotateCmd(bool right, QObject* ownerList);
std::unique_ptr<CmdRestoreImage> BuildRestoreImageCmd(QObject* ownerList);

std::unique_ptr<CmdColorTone> BuildColorToneCmd(ColorTone tone);
std::unique_ptr<CmdSaturation> BuildDesaturateCmd();
std::unique_ptr<CmdDither> BuildDitherCmd();

// Every one-click command without parameters.
std::unique_ptr<ImageCmd> BuildPlainCmd(qint32 code);
