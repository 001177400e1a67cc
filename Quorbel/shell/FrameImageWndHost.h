#pragma once
// The picture windows' host in the program: the main frame and its tabs answer what the windows
// ask. The application installs it as the default host at start.
class ImageWndHost;

ImageWndHost* TheFrameImageWndHost();
