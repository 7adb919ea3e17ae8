// Window, control and dialog style bits under their Windows names and with their Windows values,
// so that the dialog templates read like the resource scripts they stand for. Only the bits that
// the templates use or that the window layer looks at are here.
#pragma once

#include <cstdint>

// Window styles.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;

// Extended window styles.
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;

// Edit styles.
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_NUMBER = 0x2000;

// Button styles. The low four bits are the button's type; BS_CENTER is an alignment on top.
constexpr std::uint32_t BS_DEFPUSHBUTTON = 1;
constexpr std::uint32_t BS_AUTOCHECKBOX = 3;
constexpr std::uint32_t BS_GROUPBOX = 7;
constexpr std::uint32_t BS_AUTORADIOBUTTON = 9;
constexpr std::uint32_t BS_TYPEMASK = 0x000F;
constexpr std::uint32_t BS_CENTER = 0x0300;

// Static styles; the low five bits are the static's type.
constexpr std::uint32_t SS_LEFT = 0;
constexpr std::uint32_t SS_ICON = 3;
constexpr std::uint32_t SS_BLACKFRAME = 7;

// Combo box styles.
constexpr std::uint32_t CBS_DROPDOWNLIST = 3;
constexpr std::uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;

// Dialog styles.
constexpr std::uint32_t DS_SYSMODAL = 0x0002;
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_CENTER = 0x0800;
