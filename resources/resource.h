// Every resource number of the program, each named once: the dialog templates, the menu and its
// commands, the icons, the bitmap and the control IDs of each template. The tables in resources/
// and every other file use these names. Control IDs are named after their template because two
// templates reuse 1029 to 1032 for different controls.
#pragma once

// Dialog templates.
inline constexpr int IDD_STANDARD = 101;  // tab 0
inline constexpr int IDD_SPECIAL = 104;   // tab 1
inline constexpr int IDD_ABOUT = 108;
inline constexpr int IDD_ADVANCED = 111;  // tab 2

// The main window's class menu and its commands, the low word of wParam in WM_COMMAND.
inline constexpr int IDR_MAIN_MENU = 103;
inline constexpr int IDM_SAVEAS = 40003;
inline constexpr int IDM_EXIT = 40004;
inline constexpr int IDM_SAVE = 40005;
inline constexpr int IDM_OPEN = 40006;
inline constexpr int IDM_ABOUT = 40007;
inline constexpr int IDM_RESTORE = 40011;

// Icon groups and the bitmap.
inline constexpr int IDI_PROGRAM = 102;  // the program's icon, also shown in the About box
inline constexpr int IDI_SPARE = 110;    // an icon nothing uses
inline constexpr int IDB_LOGO = 122;     // the five 32 x 32 frames of the About box's logo

// Template 101, the Standard page.
inline constexpr int IDC_STANDARD_STRENGTH = 1000;
inline constexpr int IDC_STANDARD_DEXTERITY = 1001;
inline constexpr int IDC_STANDARD_CONSTITUTION = 1002;
inline constexpr int IDC_STANDARD_INTELLIGENCE = 1003;
inline constexpr int IDC_STANDARD_WISDOM = 1004;
inline constexpr int IDC_STANDARD_CHARISMA = 1005;
inline constexpr int IDC_STANDARD_STRENGTH_PERCENT = 1006;
inline constexpr int IDC_STANDARD_MALE = 1007;
inline constexpr int IDC_STANDARD_FEMALE = 1008;
inline constexpr int IDC_STANDARD_RACE = 1011;
inline constexpr int IDC_STANDARD_CLASS = 1012;
inline constexpr int IDC_STANDARD_ALIGNMENT = 1013;
inline constexpr int IDC_STANDARD_RACIAL_ENEMY = 1015;
inline constexpr int IDC_STANDARD_SPECIALIST = 1016;

// Template 104, the Special page.
inline constexpr int IDC_SPECIAL_STEALTH = 1028;
inline constexpr int IDC_SPECIAL_FIND_TRAPS = 1029;
inline constexpr int IDC_SPECIAL_OPEN_LOCKS = 1030;
inline constexpr int IDC_SPECIAL_PICK_POCKETS = 1031;
inline constexpr int IDC_SPECIAL_SHORT_SWORD = 1032;
inline constexpr int IDC_SPECIAL_BOW = 1033;
inline constexpr int IDC_SPECIAL_SPEAR = 1034;
inline constexpr int IDC_SPECIAL_BLUNT = 1035;
inline constexpr int IDC_SPECIAL_SPIKED = 1036;
inline constexpr int IDC_SPECIAL_AXE = 1037;
inline constexpr int IDC_SPECIAL_HIT_POINTS = 1038;
inline constexpr int IDC_SPECIAL_MISSILE = 1039;
inline constexpr int IDC_SPECIAL_ATTACKS = 1040;
inline constexpr int IDC_SPECIAL_PLAYER_MODEL = 1041;
inline constexpr int IDC_SPECIAL_LONG_SWORD = 1042;
inline constexpr int IDC_SPECIAL_MAX_QUANTITIES = 1047;

// Template 111, the Advanced page. The level boxes are the group boxes around the level edits.
inline constexpr int IDC_ADVANCED_SAVE_WANDS = 1029;
inline constexpr int IDC_ADVANCED_SAVE_POLYMORPH = 1030;
inline constexpr int IDC_ADVANCED_SAVE_BREATH = 1031;
inline constexpr int IDC_ADVANCED_SAVE_SPELL = 1032;
inline constexpr int IDC_ADVANCED_SAVE_DEATH = 1048;
inline constexpr int IDC_ADVANCED_THAC0 = 1049;
inline constexpr int IDC_ADVANCED_LORE = 1050;
inline constexpr int IDC_ADVANCED_LEVEL1_BOX = 1051;
inline constexpr int IDC_ADVANCED_LEVEL2 = 1052;
inline constexpr int IDC_ADVANCED_LEVEL1 = 1053;
inline constexpr int IDC_ADVANCED_LEVEL3 = 1054;
inline constexpr int IDC_ADVANCED_LEVEL2_BOX = 1055;
inline constexpr int IDC_ADVANCED_LEVEL3_BOX = 1056;

// Template 108, the About box.
inline constexpr int IDC_ABOUT_OK = 1;  // the button, IDOK to the dialog manager
inline constexpr int IDC_ABOUT_LOGO = 1045;
