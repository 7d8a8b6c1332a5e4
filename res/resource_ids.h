// The numbers of the program's menu commands, dialogs and dialog fields, by name. The
// resource script includes this file and the code includes it as a header, so both read the
// same names: only comments and #define lines belong here.

// Archivo
#define IDM_FILE_OPEN 100
#define IDM_FILE_SAVE 101
#define IDM_FILE_CLOSE 102
#define IDM_FILE_PRINT 103
#define IDM_FILE_PRINT_SETUP 104
#define IDM_FILE_EXIT 105
#define IDM_FILE_RELOAD 106
#define IDM_FILE_SAVE_SELECTION 110

// Editar
#define IDM_EDIT_UNDO 200
#define IDM_EDIT_COPY 201
#define IDM_EDIT_PASTE 202
#define IDM_EDIT_SELECT_ALL 203
#define IDM_EDIT_UNDO_LAST 210
#define IDM_EDIT_REDO 211
// Copiar como: one command per text form, in the order of the submenu.
#define IDM_EDIT_COPY_AS_HEX 220
#define IDM_EDIT_COPY_AS_HEX_COMPACT 221
#define IDM_EDIT_COPY_AS_C_ARRAY 222
#define IDM_EDIT_COPY_AS_BASE64 223
#define IDM_EDIT_COPY_AS_ESCAPED 224
#define IDM_EDIT_COPY_AS_CHARACTERS 225
#define IDM_EDIT_PASTE_HEX 230
#define IDM_EDIT_CHECKSUM 231
#define IDM_EDIT_FILL 232

// buscar
#define IDM_SEARCH_FIND 300
#define IDM_SEARCH_FIND_NEXT 301
#define IDM_SEARCH_GOTO 310
#define IDM_SEARCH_FIND_ALL 320
#define IDM_SEARCH_REPLACE 321

// Opciones
#define IDM_OPTIONS_SETTINGS 400
#define IDM_OPTIONS_FONT 401
#define IDM_OPTIONS_SAVE_ON_EXIT 402

// Ventanas
#define IDM_WINDOW_CASCADE 800
#define IDM_WINDOW_TILE 801
#define IDM_WINDOW_ARRANGE_ICONS 802
#define IDM_WINDOW_CLOSE_ALL 803
#define IDM_WINDOW_VALUES 810

// Ayuda
#define IDM_HELP_ABOUT 900

// The search dialog and its fields.
#define IDD_FIND 100
#define IDC_FIND_TEXT 101
#define IDC_FIND_MATCH_CASE 102
#define IDC_FIND_UP 104
#define IDC_FIND_DOWN 105
#define IDC_FIND_HEX 301

// The find-all and replace dialogs: a pattern (and a replacement) as text and hexadecimal,
// case, the part of the file searched; the list of matches, the progress of the scan.
#define IDD_FIND_ALL 1300
#define IDD_REPLACE 1301
#define IDC_PATTERN_TEXT 1310
#define IDC_PATTERN_HEX 1311
#define IDC_REPLACEMENT_TEXT 1312
#define IDC_REPLACEMENT_HEX 1313
#define IDC_PATTERN_MATCH_CASE 1314
#define IDC_SCOPE_FILE 1315
#define IDC_SCOPE_SELECTION 1316
#define IDC_FIND_ALL_COUNT 1320
#define IDC_FIND_ALL_PROGRESS 1321
#define IDC_FIND_ALL_LIST 1322
#define IDC_REPLACE_ONE 1330
#define IDC_REPLACE_ALL 1331
#define IDC_REPLACE_PROGRESS 1332

// The options dialog and its radio buttons.
#define IDD_OPTIONS 200
#define IDC_OPTIONS_HEXADECIMAL 301
#define IDC_OPTIONS_DECIMAL 302

// The about box.
#define IDD_ABOUT 500

// The go to dialog: the offset and a range's other end.
#define IDD_GOTO 1200
#define IDC_GOTO_OFFSET 1201
#define IDC_GOTO_RANGE_END 1202

// The printing progress dialog and its fields.
#define IDD_PRINTING 600
#define IDC_PRINTING_TITLE 601
#define IDC_PRINTING_DEVICE 602
#define IDC_PRINTING_PORT 603
#define IDC_PRINTING_PAGE 605

// The checksum dialog: the algorithms (radio buttons in this order), the range, the result.
#define IDD_CHECKSUM 1400
#define IDC_CHECKSUM_CRC32 1401
#define IDC_CHECKSUM_ADLER32 1402
#define IDC_CHECKSUM_MD5 1403
#define IDC_CHECKSUM_SHA1 1404
#define IDC_CHECKSUM_SHA256 1405
#define IDC_CHECKSUM_SHA512 1406
#define IDC_CHECKSUM_RANGE 1410
#define IDC_CHECKSUM_RESULT 1411
#define IDC_CHECKSUM_COMPUTE 1412
#define IDC_CHECKSUM_COPY 1413
#define IDC_CHECKSUM_PROGRESS 1414
#define IDC_CHECKSUM_CLOSE 1415

// The fill dialog: the pattern as hexadecimal bytes, and the range it covers.
#define IDD_FILL 1450
#define IDC_FILL_HEX 1451
#define IDC_FILL_RANGE 1452

// Comparing two windows: Ventanas' items, the buscar items while a comparison is on, and the
// dialog that chooses the pair.
#define IDM_WINDOW_COMPARE 820
#define IDM_WINDOW_END_COMPARE 821
#define IDM_SEARCH_NEXT_DIFFERENCE 340
#define IDM_SEARCH_PREVIOUS_DIFFERENCE 341
#define IDD_COMPARE 1500
#define IDC_COMPARE_FIRST 1501
#define IDC_COMPARE_SECOND 1502
#define IDC_COMPARE_OPEN_FILE 1503
