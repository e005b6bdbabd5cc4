#pragma once

// Numbers of the dialogs, controls, strings and commands, as the resource
// script of the application assigns them.
namespace dotsmith {

// Dialog templates and icons.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_FILE_OPTION = 130;
inline constexpr int IDD_SHEET = 140;
inline constexpr int IDD_CALIBRATION = 150;
inline constexpr int IDD_IMPORT = 180;
inline constexpr int IDD_PROFILE_LIST = 190;

// System-menu command of the About entry.
inline constexpr int IDM_ABOUTBOX = 0x0010;
// Window-menu commands: the sheet window, the calibration window, the code
// over artwork, and the saved printer profiles, one command each from the
// first on, sixteen apart.
inline constexpr int IDM_SHEET = 0x0200;
inline constexpr int IDM_PRINTER_ADJUST = 0x0400;
inline constexpr int IDM_ART_PAGE = 0x0410;
// Window-menu commands of the import window and of copying to the pen.
inline constexpr int IDM_IMPORT = 0x0520;
inline constexpr int IDM_SYNC = 0x0530;
// The list of every printer profile, to apply, rename or delete one.
inline constexpr int IDM_PROFILE_LIST = 0x0540;
inline constexpr int IDM_PRINTER_PROFILE_FIRST = 0x1000;
inline constexpr int IDM_PRINTER_PROFILE_LAST = 0x1FF0;
// System-menu commands choosing the image file format, one per format in the
// order of the format table.
inline constexpr int IDM_FORMAT_BMP = 0x0100;
inline constexpr int IDM_FORMAT_PNG = 0x0110;
inline constexpr int IDM_FORMAT_PDF = 0x0120;

// Window-menu commands of reading codes back from images.
inline constexpr int IDM_READ_IMAGE = 0x0300;
inline constexpr int IDM_VERIFY_AFTER_WRITE = 0x0310;

// Buttons of the main dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDC_SELECT_FILE = 3;
inline constexpr int IDC_MAKE_CSV = 4;
inline constexpr int IDC_PLAY_AUDIO = 5;

// Fields of the main dialog.
inline constexpr int IDC_OUTPUT_FOLDER = 1000;
inline constexpr int IDC_KEYDOT_OFFSET = 1001;
inline constexpr int IDC_INFODOT_OFFSET = 1002;
inline constexpr int IDC_CODE_COUNT = 1003;
inline constexpr int IDC_RESOLUTION = 1004;
inline constexpr int IDC_VOLUME = 1005;
inline constexpr int IDC_CELL_0 = 1006;
inline constexpr int IDC_CELL_15 = 1021;
inline constexpr int IDC_DOT_1X1 = 1023;
inline constexpr int IDC_DOT_2X2 = 1024;
inline constexpr int IDC_DOT_CODE = 1025;
inline constexpr int IDC_DRAW_FRAME = 1026;
inline constexpr int IDC_DRAW_NUMBER = 1027;
inline constexpr int IDC_CALC_CHECKSUM = 1029;
inline constexpr int IDC_BLE_CODE = 1030;
inline constexpr int IDC_NAME_BY_AUDIO = 1031;
inline constexpr int IDC_AUDIO_FILE = 1032;

// Fields of the calibration window.
inline constexpr int IDC_CAL_RESOLUTION = 1300;
inline constexpr int IDC_CAL_MAKE_SHEET = 1301;
inline constexpr int IDC_CAL_VARIANT = 1302;
inline constexpr int IDC_CAL_PROFILE_NAME = 1303;
inline constexpr int IDC_CAL_APPLY = 1304;
inline constexpr int IDC_CAL_SAVE = 1305;
inline constexpr int IDC_CAL_MEASURES = 1306;
inline constexpr int IDC_CAL_PRINT = 1307;
// The printer profile list.
inline constexpr int IDC_PROFILE_LIST = 1500;
inline constexpr int IDC_PROFILE_APPLY = 1501;
inline constexpr int IDC_PROFILE_NEW_NAME = 1502;
inline constexpr int IDC_PROFILE_RENAME = 1503;
inline constexpr int IDC_PROFILE_DELETE = 1504;
// Browse buttons: the main dialog's output folder, the sheet window's audio folder.
inline constexpr int IDC_OUTPUT_BROWSE = 1505;
inline constexpr int IDC_SHEET_AUDIO_BROWSE = 1506;
// The sheet's label height in millimetres; empty for the default (2.5 mm,
// which the sheet window shows at first).
inline constexpr int IDC_SHEET_LABEL_SIZE = 1507;

// The option check box of the audio file dialog (same number, other dialog).
inline constexpr int IDC_ALL_IN_FOLDER = 1032;

// Fields of the sheet window.
inline constexpr int IDC_SHEET_OUTPUT = 1150;
inline constexpr int IDC_SHEET_FROM_FOLDER = 1151;
inline constexpr int IDC_SHEET_AUDIO_FOLDER = 1152;
inline constexpr int IDC_SHEET_FROM_CODES = 1153;
inline constexpr int IDC_SHEET_CODES = 1154;
inline constexpr int IDC_SHEET_PAPER = 1155;
inline constexpr int IDC_SHEET_MARGIN = 1156;
inline constexpr int IDC_SHEET_SIDE = 1157;
inline constexpr int IDC_SHEET_GAP = 1158;
inline constexpr int IDC_SHEET_LABEL_AUDIO = 1159;
inline constexpr int IDC_SHEET_LABEL_CODE = 1160;
inline constexpr int IDC_SHEET_LABEL_NONE = 1161;
inline constexpr int IDC_SHEET_FRAME = 1162;
inline constexpr int IDC_SHEET_NUMBER = 1163;
inline constexpr int IDC_SHEET_BROWSE = 1164;
// The sheet window's label choice of the MP3 file's title and the code.
inline constexpr int IDC_SHEET_LABEL_TITLE = 1450;
// Fields of the import window.
inline constexpr int IDC_IMPORT_SOUND_ROOT = 1451;
inline constexpr int IDC_IMPORT_FOLDER = 1452;
inline constexpr int IDC_IMPORT_FREE = 1453;
inline constexpr int IDC_IMPORT_FILES = 1454;
inline constexpr int IDC_IMPORT_ADD = 1455;
inline constexpr int IDC_IMPORT_CLEAR = 1456;
inline constexpr int IDC_IMPORT_NORMALIZE = 1457;
inline constexpr int IDC_IMPORT_PROGRESS = 1458;
inline constexpr int IDC_IMPORT_STOP = 1459;

// String table.
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDS_ERR_OPEN_OUTPUT = 103;
inline constexpr int IDS_OUTPUT_DONE = 104;
inline constexpr int IDS_ERR_KEYDOT_RANGE = 105;
inline constexpr int IDS_ERR_INFODOT_RANGE = 106;
inline constexpr int IDS_ERR_DIGIT_RANGE = 107;
inline constexpr int IDS_ERR_CSV_OUTPUT = 109;
inline constexpr int IDS_CSV_DONE = 110;
inline constexpr int IDS_ERR_PLAYBACK = 111;
// Messages of the checks on sizes, paths, fonts and file numbers.
inline constexpr int IDS_ERR_CODE_COUNT_NEGATIVE = 112;
inline constexpr int IDS_ERR_IMAGE_TOO_LARGE = 113;
inline constexpr int IDS_ERR_IMAGE_MEMORY = 114;
inline constexpr int IDS_ERR_OUTPUT_PATH_TOO_LONG = 115;
inline constexpr int IDS_WARN_NO_FONT = 116;
inline constexpr int IDS_ERR_FILE_NUMBER_RANGE = 117;
inline constexpr int IDS_BATCH_SKIPPED = 118;
inline constexpr int IDS_ERR_PATH_TOO_LONG = 119;
// Messages of the settings file.
inline constexpr int IDS_ERR_SETTINGS_NOT_SAVED = 120;
// The sheet window's menu entry and the messages of sheets; the calibration
// sheet's messages on sizes and file names below serve sheets too.
inline constexpr int IDS_SHEET_MENU = 150;
inline constexpr int IDS_SHEET_DONE = 151;
inline constexpr int IDS_ERR_SHEET_PAPER = 152;
inline constexpr int IDS_ERR_SHEET_LENGTH = 153;
inline constexpr int IDS_ERR_SHEET_CODE = 154;
inline constexpr int IDS_ERR_SHEET_NO_AUDIO = 155;
inline constexpr int IDS_ERR_SHEET_NO_FONT = 156;
inline constexpr int IDS_SHEET_SKIPPED = 157;
// Messages and menu entries of reading codes back from images.
inline constexpr int IDS_ERR_IMAGE_UNREADABLE = 160;
inline constexpr int IDS_ERR_IMAGE_TOO_MANY_PIXELS = 161;
inline constexpr int IDS_ERR_NO_CODE = 162;
inline constexpr int IDS_ERR_READ_CHECKSUM = 163;
inline constexpr int IDS_ERR_SCAN_TOO_FINE = 164;
inline constexpr int IDS_ERR_VERIFY_MISMATCH = 165;
inline constexpr int IDS_READ_IMAGE_MENU = 166;
inline constexpr int IDS_VERIFY_AFTER_WRITE_MENU = 167;
// Reading PDF files and our own documents back.
inline constexpr int IDS_ERR_PDF_TOO_SLOW = 320;
inline constexpr int IDS_ERR_CODES_MISSING = 321;
// Importing recordings into an audio folder, and copying the sound root to
// the pen.
inline constexpr int IDS_IMPORT_DONE = 380;
inline constexpr int IDS_ERR_IMPORT_UNREADABLE = 381;
inline constexpr int IDS_ERR_IMPORT_NO_ROOM = 382;
inline constexpr int IDS_ERR_IMPORT_WRITE = 383;
inline constexpr int IDS_ERR_IMPORT_FOLDER = 384;
inline constexpr int IDS_ERR_IMPORT_NO_INPUT = 385;
inline constexpr int IDS_ERR_IMPORT_FOLDER_NUMBER = 386;
inline constexpr int IDS_ERR_IMPORT_BITRATE = 387;
inline constexpr int IDS_IMPORT_CANCELLED = 388;
inline constexpr int IDS_IMPORT_MENU = 389;
inline constexpr int IDS_SYNC_MENU = 390;
inline constexpr int IDS_WARN_TITLE_UNREADABLE = 391;
inline constexpr int IDS_ERR_IMPORT_SOUND_ROOT = 392;
inline constexpr int IDS_IMPORT_ROOM_DETAIL = 393;
inline constexpr int IDS_FILTER_AUDIO = 394;
inline constexpr int IDS_IMPORT_FREE_COUNT = 409;
inline constexpr int IDS_IMPORT_ASK_SHEET = 418;
inline constexpr int IDS_ERR_NO_PEN = 419;
// What a listing made of names outside the naming scheme.
inline constexpr int IDS_NAME_SCHEME_NOTICE = 403;
inline constexpr int IDS_NAME_LEFT_OUT = 404;
inline constexpr int IDS_NAME_READ_AS_FILE = 405;
inline constexpr int IDS_NAME_READ_AS_FOLDER = 406;
inline constexpr int IDS_NAME_COLLISION = 407;
inline constexpr int IDS_NAME_TITLE_LINE = 408;
// Copying the sound root to the pen.
inline constexpr int IDS_SYNC_DONE = 410;
inline constexpr int IDS_ERR_SYNC_DESTINATION = 411;
inline constexpr int IDS_ERR_SYNC_NO_ROOM = 412;
inline constexpr int IDS_SYNC_ROOM_DETAIL = 413;
inline constexpr int IDS_ERR_SYNC_WRITE = 414;
inline constexpr int IDS_ERR_SYNC_READ_BACK = 415;
inline constexpr int IDS_ERR_SYNC_DELETE = 416;
inline constexpr int IDS_ERR_EJECT = 417;
// Why a recording could not be imported, one line each beside its name.
inline constexpr int IDS_AUDIO_CANNOT_OPEN = 395;
inline constexpr int IDS_AUDIO_NO_STREAM = 396;
inline constexpr int IDS_AUDIO_DAMAGED = 397;
inline constexpr int IDS_AUDIO_CUT_SHORT = 398;
inline constexpr int IDS_AUDIO_SILENT = 399;
inline constexpr int IDS_AUDIO_TOO_LONG = 400;
inline constexpr int IDS_AUDIO_TOO_QUIET = 401;
inline constexpr int IDS_AUDIO_FAILED = 402;
// Image files read back, output folders and art (300-319).
inline constexpr int IDS_IMAGE_PAGES_LEFT_OUT = 300;
inline constexpr int IDS_ERR_OUTPUT_FOLDER_NUL = 301;
inline constexpr int IDS_ERR_ART_FORMAT = 302;
// Printer profiles, the calibration sheet and codes over artwork.
inline constexpr int IDS_ERR_PROFILE_UNKNOWN = 190;
inline constexpr int IDS_ERR_PROFILE_VALUE = 191;
inline constexpr int IDS_ERR_PROFILE_NAME = 192;
inline constexpr int IDS_PROFILE_SAVED = 193;
inline constexpr int IDS_ERR_PROFILE_SAVE = 194;
inline constexpr int IDS_PRINTER_ADJUST = 195;
inline constexpr int IDS_CALIBRATION_HOW_TO = 196;
inline constexpr int IDS_ERR_CALIBRATION_RESOLUTION = 197;
inline constexpr int IDS_ERR_SHEET_SIDE = 198;
inline constexpr int IDS_ERR_SHEET_NO_ROOM = 199;
inline constexpr int IDS_ERR_SHEET_PAGE_TOO_LARGE = 200;
inline constexpr int IDS_ERR_SHEET_FORMAT = 201;
inline constexpr int IDS_ERR_CALIBRATION_VARIANT = 202;
inline constexpr int IDS_ART_PAGE = 203;
inline constexpr int IDS_ERR_ART_UNREADABLE = 204;
inline constexpr int IDS_ERR_ART_EMPTY = 205;
inline constexpr int IDS_ERR_ART_TOO_LARGE = 206;
inline constexpr int IDS_ERR_CALIBRATION_OPEN = 207;
inline constexpr int IDS_ERR_IMAGE_EMPTY = 140;
inline constexpr int IDS_FORMAT_BMP = 141;
inline constexpr int IDS_FORMAT_PNG = 142;
inline constexpr int IDS_FORMAT_PDF = 143;
// Questions and notices of batches, folder listings and layouts.
inline constexpr int IDS_ASK_REPLACE_IMAGES = 130;
inline constexpr int IDS_ERR_IMAGES_NOT_REPLACED = 131;
inline constexpr int IDS_ERR_OUTPUT_FOLDER_EMPTY = 132;
inline constexpr int IDS_ERR_LIST_FOLDER = 133;
inline constexpr int IDS_BATCH_NO_AUDIO = 134;
inline constexpr int IDS_CSV_FOLDERS_LEFT_OUT = 135;
inline constexpr int IDS_WARN_INFODOT_UNREADABLE = 136;
// What long work says it is doing while it runs.
inline constexpr int IDS_PROGRESS_BATCH = 420;
inline constexpr int IDS_PROGRESS_SHEET = 421;
inline constexpr int IDS_PROGRESS_CALIBRATION = 422;
inline constexpr int IDS_PROGRESS_ART = 423;
inline constexpr int IDS_PROGRESS_READ = 424;
inline constexpr int IDS_PROGRESS_CANCEL = 425;
// The settings file that is there but cannot be read.
inline constexpr int IDS_ERR_SETTINGS_UNREADABLE = 426;
// The CSV list of a folder that holds no audio folder.
inline constexpr int IDS_CSV_NO_AUDIO_FOLDER = 427;
// The sheet's code list holds a code whose checksum is wrong; its audio
// folder field is empty.
inline constexpr int IDS_ERR_SHEET_CHECKSUM = 428;
inline constexpr int IDS_ERR_SHEET_AUDIO_FOLDER_EMPTY = 429;
// Replacing files that are there: the dialog's question, the command-line
// tool's refusal, and the pages of an earlier run that stay.
inline constexpr int IDS_ASK_REPLACE_FILES = 430;
inline constexpr int IDS_ERR_FILES_NOT_REPLACED = 431;
inline constexpr int IDS_WARN_OLD_PAGES_KEPT = 432;
// Printer profiles beyond the window menu's, renamed and deleted.
inline constexpr int IDS_PROFILES_MORE = 433;
inline constexpr int IDS_PROFILE_RENAMED = 434;
inline constexpr int IDS_ASK_DELETE_PROFILE = 435;
inline constexpr int IDS_PROFILE_DELETED = 436;
inline constexpr int IDS_ERR_PROFILE_NAME_TAKEN = 437;
// The button of a success message that opens the folder of the files made.
inline constexpr int IDS_OPEN_FOLDER = 438;
// An art page larger than A3.
inline constexpr int IDS_WARN_ART_PAGE_LARGE = 439;
// The window menu's close entry, the file dialogs' filter names and option,
// the detail lines of range checks and name lists, and the command-line tool's
// hint on replacing images.
inline constexpr int IDS_CLOSE_MENU = 480;
inline constexpr int IDS_FILTER_MP3 = 481;
inline constexpr int IDS_FILTER_IMAGE = 482;
inline constexpr int IDS_FILTER_CSV = 483;
inline constexpr int IDS_ALL_IN_FOLDER = 485;
inline constexpr int IDS_RANGE_DETAIL = 486;
inline constexpr int IDS_RANGE_FROM_DETAIL = 487;
inline constexpr int IDS_KEYDOT_NO_RANGE = 488;
inline constexpr int IDS_INFODOT_ALWAYS_OVERLAPS = 489;
inline constexpr int IDS_READABLE_RANGE_DETAIL = 490;
inline constexpr int IDS_MORE_NAMES = 491;
inline constexpr int IDS_OVERWRITE_HINT = 492;
// The filter name of files of several formats ("PDF・PNGファイル").
inline constexpr int IDS_FILTER_FILES = 493;
inline constexpr int IDS_FILTER_NAME_SEPARATOR = 494;

// Printing through the print service.
inline constexpr int IDS_ERR_PRINT_NOT_PDF = 340;
inline constexpr int IDS_ERR_PRINT_UNREADABLE = 341;
inline constexpr int IDS_ERR_PRINT_NO_RESOLUTION = 342;
inline constexpr int IDS_ERR_PRINT_NO_SERVER = 343;
inline constexpr int IDS_ERR_PRINT_NO_PRINTER = 344;
inline constexpr int IDS_ERR_PRINT_UNKNOWN_PRINTER = 345;
inline constexpr int IDS_ERR_PRINT_RESOLUTION = 346;
inline constexpr int IDS_ERR_PRINT_PAPER = 347;
inline constexpr int IDS_ERR_PRINT_MARGIN = 348;
inline constexpr int IDS_ERR_PRINT_STOPPED = 349;
inline constexpr int IDS_ERR_PRINT_CANCELLED = 350;
inline constexpr int IDS_ERR_PRINT_ABORTED = 351;
inline constexpr int IDS_ERR_PRINT_NOT_SENT = 352;
inline constexpr int IDS_PRINT_DONE = 353;
inline constexpr int IDS_ERR_PRINT_COPIES = 354;
inline constexpr int IDS_ERR_PRINT_NO_COLOUR = 355;
inline constexpr int IDS_ERR_PRINT_SERVER_GONE = 356;
inline constexpr int IDS_ERR_PRINT_NO_FILE = 357;
inline constexpr int IDS_PRINT_MENU = 358;
inline constexpr int IDS_ERR_PRINT_NOTHING_MADE = 359;

// The print window.
inline constexpr int IDD_PRINT = 170;
inline constexpr int IDC_PRINT_FILE = 1400;
inline constexpr int IDC_PRINT_PRINTER = 1401;
inline constexpr int IDC_PRINT_COPIES = 1402;
inline constexpr int IDC_PRINT_PRINTERS = 1403;
inline constexpr int IDC_PRINT_OFFERS = 1404;
inline constexpr int IDC_PRINT_OPTIONS = 1405;
inline constexpr int IDC_PRINT_SEND = 1406;
inline constexpr int IDC_PRINT_CHECK = 1407;
inline constexpr int IDC_SHEET_PRINT = 1408;
inline constexpr int IDC_PRINT_FILE_LABEL = 1409;
inline constexpr int IDC_PRINT_PRINTER_LABEL = 1410;
inline constexpr int IDC_PRINT_COPIES_LABEL = 1411;
// The main dialog's menu entry that prints the last image made.
inline constexpr int IDM_PRINT_LAST = 0x0500;

}  // namespace dotsmith
