#pragma once
// Screen metrics and system parameters, from SDL's display bounds. Settings that Linux does
// not have (the screen saver's timeout and password, desktop sounds) answer as "none".
#include "platform/base/Win32Types.h"

namespace w32 {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_TABLETPC = 86;

int GetSystemMetrics(int index);

constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETSCREENSAVERRUNNING = 0x0061;
constexpr UINT SPI_GETSCREENSAVERRUNNING = 0x0072;
constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;
constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;

// SPI_GETWORKAREA fills a RECT with SDL's usable bounds of the first display; the screen-saver
// queries give 0 (none active, none running); setters succeed and change nothing.
BOOL SystemParametersInfoA(UINT action, UINT uparam, void* pparam, UINT winini);

// The system sounds: nothing plays.
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_FILENAME = 0x00020000;
inline BOOL PlaySoundA(const char*, HMODULE, DWORD) { return TRUE; }
inline BOOL MessageBeep(UINT) { return TRUE; }

}  // namespace w32

namespace plat {

// Tests: the screen's size as the metrics and the work area answer it (0, 0: SDL's again).
void SetScreenSizeOverride(int width, int height);

}  // namespace plat
