/*
 * Describes the program's dialogs as constant data: tables of controls, each wrapped in a template
 * that adds the dialog's id, title, size and font. The dialogs are reached through one accessor
 * each or through a list of them all, and both lead to the same objects. Everything is a
 * compile-time constant with static storage, so there is nothing to set up, no order of calls to
 * keep, and references stay valid for the whole run. The order of rows within a table does matter:
 * it sets the Tab order and, with kGroup, decides which radio buttons belong together.
 */
#include "res/DialogTemplates.h"

#include <array>

#include "res/ResourceIds.h"
#include "res/Version.h"

namespace dotsmith {
namespace {

// Used with the size below by every template but kFileOption, which names a font and size of its
// own.
constexpr std::string_view kDialogFont = "MS UI Gothic";
constexpr int kDialogPointSize = 9;

// The styles are bit flags joined with |, so a row can add to a set, as the last cell does with
// kDisabled, without repeating it. kAutoScroll lets a text longer than its box scroll, which the
// narrow path fields need.
constexpr unsigned kEditStyles = kTabStop | kBorder | kAutoScroll;
// Keeps kTabStop, so the focus still reaches a field that shows a result although nothing can be
// typed there.
constexpr unsigned kReadOnlyEditStyles = kEditStyles | kReadOnly;
// The same as kEditStyles today; a name of its own lets the sixteen cells change without touching
// the other fields.
constexpr unsigned kCellStyles = kEditStyles;

// Short names for the kinds, so that a table row stays readable: id, kind, caption, left, top,
// width, height, styles. Each row spells out ControlTemplate because std::array deduces its
// element type and length from the rows, which it cannot do from bare braces.
constexpr ControlKind kButton = ControlKind::kPushButton;
constexpr ControlKind kEdit = ControlKind::kEdit;
constexpr ControlKind kLabel = ControlKind::kLabel;
constexpr ControlKind kGroupBox = ControlKind::kGroupBox;
constexpr ControlKind kRadio = ControlKind::kRadioButton;
constexpr ControlKind kCheck = ControlKind::kCheckBox;
constexpr ControlKind kCombo = ControlKind::kComboBox;

// Cell i lies in row i / 4 and column i % 4; the template lists the cells
// column by column, so Tab walks down each column as the code string reads them.
constexpr std::array kMainControls = {
    ControlTemplate{IDOK, kButton, "画像作成", 182, 216, 50, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 245, 216, 50, 14, kTabStop},
    ControlTemplate{IDC_OUTPUT_FOLDER, kEdit, "", 53, 14, 86, 13, kEditStyles},
    ControlTemplate{IDC_OUTPUT_BROWSE, kButton, "参照...", 142, 13, 48, 14, kTabStop},
    ControlTemplate{IDC_RESOLUTION, kEdit, "", 220, 17, 23, 14, kEditStyles},
    ControlTemplate{IDC_CODE_COUNT, kEdit, "", 72, 38, 23, 14, kEditStyles},
    ControlTemplate{IDC_DOT_1X1, kRadio, "1×1", 26, 69, 29, 10, kGroup},
    ControlTemplate{IDC_DOT_2X2, kRadio, "2×2", 66, 69, 29, 10, kNoStyle},
    ControlTemplate{kNoControlId, kGroupBox, "ドットサイズ", 7, 59, 116, 28, kGroup},
    ControlTemplate{IDC_KEYDOT_OFFSET, kEdit, "", 72, 95, 23, 14, kEditStyles},
    ControlTemplate{IDC_INFODOT_OFFSET, kEdit, "", 72, 123, 23, 14, kEditStyles},
    ControlTemplate{IDC_DRAW_FRAME, kCheck, "外枠描画", 18, 153, 45, 12, kTabStop},
    ControlTemplate{IDC_DRAW_NUMBER, kCheck, "コード番号描画", 72, 153, 57, 12, kTabStop},
    ControlTemplate{IDC_CELL_0 + 0, kEdit, "", 151, 56, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 4, kEdit, "", 151, 75, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 8, kEdit, "", 151, 94, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 12, kEdit, "", 151, 113, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 1, kEdit, "", 178, 56, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 5, kEdit, "", 178, 75, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 9, kEdit, "", 178, 94, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 13, kEdit, "", 178, 113, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 2, kEdit, "", 205, 56, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 6, kEdit, "", 205, 75, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 10, kEdit, "", 205, 94, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 14, kEdit, "", 205, 113, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 3, kEdit, "", 232, 56, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 7, kEdit, "", 232, 75, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_0 + 11, kEdit, "", 232, 94, 22, 12, kCellStyles},
    ControlTemplate{IDC_CELL_15, kEdit, "", 232, 113, 22, 12, kCellStyles | kDisabled},
    ControlTemplate{IDC_CALC_CHECKSUM, kCheck, "チェックサム計算", 196, 131, 72, 12, kTabStop},
    ControlTemplate{kNoControlId, kLabel, "出力フォルダー", 7, 16, 43, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "キードットオフセット", 7, 97, 54, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "ドット", 95, 98, 18, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "情報ドットオフセット", 7, 126, 55, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "ドット", 96, 126, 18, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "出力コード数\n(縦横個数)", 7, 36, 38, 21, kMultiLine},
    ControlTemplate{kNoControlId, kGroupBox, "情報ドットコード", 138, 41, 134, 106, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "解像度", 197, 20, 23, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "DPI", 247, 21, 14, 8, kNoStyle},
    ControlTemplate{IDC_DOT_CODE, kEdit, "", 182, 155, 92, 13, kReadOnlyEditStyles},
    ControlTemplate{IDC_BLE_CODE, kEdit, "", 182, 173, 39, 13, kReadOnlyEditStyles},
    ControlTemplate{kNoControlId, kLabel, "ドットコード", 139, 157, 31, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "BLEコード", 139, 175, 31, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "音声ファイル", 139, 193, 33, 8, kNoStyle},
    ControlTemplate{IDC_AUDIO_FILE, kEdit, "", 182, 191, 114, 13, kReadOnlyEditStyles},
    ControlTemplate{IDC_SELECT_FILE, kButton, "ファイル指定", 69, 216, 50, 14, kTabStop},
    ControlTemplate{IDC_MAKE_CSV, kButton, "CSV作成", 7, 216, 50, 14, kTabStop},
    ControlTemplate{IDC_PLAY_AUDIO, kButton, "音声再生", 123, 216, 50, 14, kTabStop | kDisabled},
    ControlTemplate{IDC_VOLUME, kEdit, "", 57, 193, 23, 14, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "再生音量", 18, 195, 34, 8, kNoStyle},
    ControlTemplate{IDC_NAME_BY_AUDIO, kCheck, "音声ファイル名で出力", 18, 173, 97, 12, kTabStop},
};

// The icon has no caption; its row carries IDR_MAINFRAME in the id column, where a plain label has
// kNoControlId. The version line must be a compile-time constant, since the whole table is one.
// There is no IDCANCEL row: OK is the only button.
constexpr std::array kAboutControls = {
    ControlTemplate{IDR_MAINFRAME, ControlKind::kIcon, "", 14, 14, 20, 20, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, kAboutVersionLine, 42, 14, 114, 8, kNoStyle},
    ControlTemplate{IDOK, kButton, "OK", 113, 41, 50, 14, kTabStop | kDefaultButton | kGroup},
};

// The check box's caption is set by the command that runs the file dialog.
constexpr std::array kFileOptionControls = {
    ControlTemplate{IDC_ALL_IN_FOLDER, kCheck, "", 133, 7, 250, 10, kTabStop},
};

// The sheet window: where the codes come from, the pages and labels; the
// resolution, offsets and dot size are the main dialog's.
constexpr std::array kSheetControls = {
    ControlTemplate{kNoControlId, kLabel, "出力ファイル", 7, 9, 44, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_OUTPUT, kEdit, "", 55, 7, 140, 13, kEditStyles},
    ControlTemplate{IDC_SHEET_BROWSE, kButton, "参照...", 199, 6, 44, 14, kTabStop},
    ControlTemplate{IDC_SHEET_FROM_FOLDER, kRadio, "音声フォルダー", 7, 27, 60, 10, kGroup | kTabStop},
    ControlTemplate{IDC_SHEET_AUDIO_FOLDER, kEdit, "", 70, 25, 125, 13, kEditStyles},
    ControlTemplate{IDC_SHEET_AUDIO_BROWSE, kButton, "参照...", 199, 24, 44, 14, kTabStop},
    ControlTemplate{IDC_SHEET_FROM_CODES, kRadio, "コード文字列", 7, 45, 60, 10, kNoStyle},
    ControlTemplate{IDC_SHEET_CODES, kEdit, "", 70, 43, 173, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "用紙", 7, 66, 20, 8, kGroup},
    ControlTemplate{IDC_SHEET_PAPER, kEdit, "", 28, 64, 44, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "a4、b5、letter、postcard など、または 幅x高さ (mm)", 76, 66, 167, 8,
                    kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "余白", 7, 84, 20, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_MARGIN, kEdit, "", 28, 82, 24, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "mm", 54, 84, 12, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "辺", 72, 84, 12, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_SIDE, kEdit, "", 86, 82, 24, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "mm", 112, 84, 12, 8, kNoStyle},
    ControlTemplate{kNoControlId, kLabel, "間隔", 130, 84, 20, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_GAP, kEdit, "", 152, 82, 24, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "mm", 178, 84, 12, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_LABEL_TITLE, kRadio, "タイトルとコード", 14, 112, 66, 10, kGroup | kTabStop},
    ControlTemplate{IDC_SHEET_LABEL_AUDIO, kRadio, "音声ファイル名とコード", 82, 112, 88, 10, kNoStyle},
    ControlTemplate{IDC_SHEET_LABEL_CODE, kRadio, "コード", 172, 112, 36, 10, kNoStyle},
    ControlTemplate{IDC_SHEET_LABEL_NONE, kRadio, "なし", 210, 112, 30, 10, kNoStyle},
    ControlTemplate{kNoControlId, kGroupBox, "ラベル", 7, 100, 236, 28, kGroup},
    ControlTemplate{IDC_SHEET_FRAME, kCheck, "外枠描画", 7, 134, 50, 12, kTabStop},
    ControlTemplate{IDC_SHEET_NUMBER, kCheck, "コード番号描画", 70, 134, 70, 12, kTabStop},
    ControlTemplate{kNoControlId, kLabel, "ラベルの高さ", 150, 136, 40, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_LABEL_SIZE, kEdit, "", 194, 134, 24, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "mm", 221, 136, 12, 8, kNoStyle},
    ControlTemplate{IDC_SHEET_PRINT, kButton, "印刷...", 81, 154, 50, 14, kTabStop | kDisabled},
    ControlTemplate{IDOK, kButton, "シート作成", 137, 154, 50, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 193, 154, 50, 14, kTabStop},
};

// The table control's caption holds its column headings, split by a tab: two columns, file and
// title. The label IDC_IMPORT_FREE starts empty and has an id of its own so that code can find it
// and set its text; the labels with kNoControlId share one id and cannot be told apart that way.
// The stop button starts disabled, so it has to be enabled before it can be of use.
constexpr std::array kImportControls = {
    ControlTemplate{kNoControlId, kLabel, "音声フォルダーの親", 7, 9, 62, 8, kNoStyle},
    ControlTemplate{IDC_IMPORT_SOUND_ROOT, kEdit, "", 72, 7, 201, 13, kEditStyles},
    ControlTemplate{kNoControlId, kLabel, "フォルダー番号", 7, 27, 62, 8, kNoStyle},
    ControlTemplate{IDC_IMPORT_FOLDER, kEdit, "", 72, 25, 50, 13, kEditStyles},
    ControlTemplate{IDC_IMPORT_FREE, kLabel, "", 128, 27, 100, 8, kNoStyle},
    ControlTemplate{IDC_IMPORT_FILES, ControlKind::kTable, "ファイル\tタイトル", 7, 44, 266, 90, kTabStop | kBorder},
    ControlTemplate{IDC_IMPORT_ADD, kButton, "ファイル追加...", 7, 138, 64, 14, kTabStop},
    ControlTemplate{IDC_IMPORT_CLEAR, kButton, "クリア", 75, 138, 40, 14, kTabStop},
    ControlTemplate{IDC_IMPORT_NORMALIZE, kCheck, "音量をそろえる", 125, 139, 100, 12, kTabStop},
    ControlTemplate{IDC_IMPORT_PROGRESS, ControlKind::kProgress, "", 7, 159, 202, 12, kNoStyle},
    ControlTemplate{IDC_IMPORT_STOP, kButton, "中止", 213, 158, 60, 14, kTabStop | kDisabled},
    ControlTemplate{IDOK, kButton, "取り込み", 159, 180, 55, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 218, 180, 55, 14, kTabStop},
};

// The default button is IDC_CAL_SAVE and there is no IDOK row, so a handler has to look for that
// id rather than IDOK. The instructions are one string: the compiler joins the adjacent literals,
// and each \n starts a new line. That label needs kMultiLine and its height of 26, which leaves a
// little over 8 for each of the three lines, the height of a one-line label.
constexpr std::array kCalibrationControls = {
    ControlTemplate{kNoControlId, kLabel, "解像度", 7, 9, 30, 8, kNoStyle},
    // The main dialog's resolution, shown and never typed: no frame, no tab stop.
    ControlTemplate{IDC_CAL_RESOLUTION, kEdit, "", 40, 7, 30, 13, kReadOnly},
    ControlTemplate{kNoControlId, kLabel, "DPI", 73, 9, 14, 8, kNoStyle},
    ControlTemplate{IDC_CAL_PRINT, kButton, "印刷...", 105, 6, 50, 14, kTabStop | kDisabled},
    ControlTemplate{IDC_CAL_MAKE_SHEET, kButton, "調整シート作成...", 160, 6, 83, 14, kTabStop},
    ControlTemplate{kNoControlId, kLabel,
                    "調整シートを実寸で印刷し、各パッチをペンで読んでください。\n"
                    "よく読めたパッチの名前(S2-K2-D3など)を入力し、プリンタ名を付けて保存します。\n"
                    "μmはドット・キードット・情報ドットの大きさです。",
                    7, 27, 236, 26, kMultiLine},
    ControlTemplate{kNoControlId, kLabel, "読めたパッチ", 7, 60, 50, 8, kNoStyle},
    ControlTemplate{IDC_CAL_VARIANT, kEdit, "", 62, 58, 60, 13, kEditStyles},
    ControlTemplate{IDC_CAL_MEASURES, kEdit, "", 127, 58, 80, 13, kReadOnlyEditStyles},
    ControlTemplate{kNoControlId, kLabel, "プリンタ名", 7, 78, 50, 8, kNoStyle},
    ControlTemplate{IDC_CAL_PROFILE_NAME, kEdit, "", 62, 76, 110, 13, kEditStyles},
    ControlTemplate{IDC_CAL_APPLY, kButton, "適用", 76, 100, 50, 14, kTabStop},
    ControlTemplate{IDC_CAL_SAVE, kButton, "保存して適用", 131, 100, 57, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 193, 100, 50, 14, kTabStop},
};

// The print window: the file, the printer and the copies; what the printers
// are and what the chosen one offers; the options the job will ask for, or
// why it would not print exactly, before anything is sent.
constexpr std::array kPrintControls = {
    ControlTemplate{IDC_PRINT_FILE_LABEL, kLabel, "PDFファイル", 7, 9, 45, 8, kNoStyle},
    ControlTemplate{IDC_PRINT_FILE, kEdit, "", 55, 7, 188, 13, kEditStyles},
    ControlTemplate{IDC_PRINT_PRINTER_LABEL, kLabel, "プリンタ", 7, 27, 45, 8, kNoStyle},
    ControlTemplate{IDC_PRINT_PRINTER, kCombo, "", 55, 25, 110, 13, kTabStop},
    ControlTemplate{IDC_PRINT_COPIES_LABEL, kLabel, "部数", 172, 27, 20, 8, kNoStyle},
    ControlTemplate{IDC_PRINT_COPIES, kEdit, "", 195, 25, 48, 13, kEditStyles},
    ControlTemplate{IDC_PRINT_PRINTERS, kLabel, "", 7, 44, 236, 18, kMultiLine},
    ControlTemplate{kNoControlId, kGroupBox, "プリンタにできること", 7, 64, 236, 58, kGroup},
    ControlTemplate{IDC_PRINT_OFFERS, kLabel, "", 13, 75, 224, 44, kMultiLine},
    ControlTemplate{kNoControlId, kGroupBox, "印刷の設定", 7, 126, 236, 58, kGroup},
    ControlTemplate{IDC_PRINT_OPTIONS, kLabel, "", 13, 137, 224, 44, kMultiLine},
    ControlTemplate{IDC_PRINT_CHECK, kButton, "確認", 81, 190, 50, 14, kTabStop},
    ControlTemplate{IDC_PRINT_SEND, kButton, "印刷", 137, 190, 50, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 193, 190, 50, 14, kTabStop},
};

// A plain array works here as std::array does above, its length again counted from the rows. The
// default button is IDC_PROFILE_APPLY, not IDOK. Tab goes from the list to the buttons that act on
// the chosen entry, then to the new name and its rename button, and last to the close button.
constexpr ControlTemplate kProfileListControls[] = {
    ControlTemplate{IDC_PROFILE_LIST, ControlKind::kListBox, "", 7, 7, 150, 100, kTabStop | kBorder},
    ControlTemplate{IDC_PROFILE_APPLY, kButton, "適用", 164, 7, 60, 14, kTabStop | kDefaultButton},
    ControlTemplate{IDC_PROFILE_DELETE, kButton, "削除", 164, 26, 60, 14, kTabStop},
    ControlTemplate{kNoControlId, kLabel, "新しい名前", 7, 115, 45, 8, kNoStyle},
    ControlTemplate{IDC_PROFILE_NEW_NAME, kEdit, "", 55, 113, 102, 13, kEditStyles},
    ControlTemplate{IDC_PROFILE_RENAME, kButton, "名前の変更", 164, 112, 60, 14, kTabStop},
    ControlTemplate{IDCANCEL, kButton, "閉じる", 164, 134, 60, 14, kTabStop},
};

// The cells sit on a regular grid: cell i has its left edge at 151 + 27 * (i % 4) and its top at
// 56 + 19 * (i / 4), so cell 6 is at 205, 75. Their ids are IDC_CELL_0 + i, which other controls
// must therefore not use; the last cell goes by IDC_CELL_15 and starts disabled, so Tab passes
// from cell 11 to the checksum box. The group box after the two dot size buttons carries kGroup,
// which ends their radio group.
constexpr DialogTemplate kMainDialog{
    IDD_MAIN_DIALOG, "Kelpo用ドットコード作成プログラム", 303, 242, kDialogFont, kDialogPointSize, kMainControls};
// The size leaves a margin of 7 to the right of and below the outermost control: the OK button
// ends at 113 + 50 = 163 and 41 + 14 = 55, giving 170 x 62. The sheet, import, calibration, print
// and profile dialogs follow the same sum, so moving their outermost controls means changing the
// size here too.
constexpr DialogTemplate kAboutBox{IDD_ABOUTBOX, "バージョン情報 Norvix", 170,           62,
                                   kDialogFont,  kDialogPointSize,        kAboutControls};
// Two sets of radio buttons live in this dialog, and kGroup keeps them apart. The first runs from
// the audio folder button to the paper label, so the code string button belongs to it although
// edit fields and a browse button stand between them. The second holds the four label choices and
// ends at the group box listed after them. A row with kGroup put inside either run would split it,
// and both halves could then show a choice at once.
constexpr DialogTemplate kSheet{IDD_SHEET, "シート作成", 250, 175, kDialogFont, kDialogPointSize, kSheetControls};
// Its lowest buttons end at 180 + 14 = 194, and 7 more make the height 201.
constexpr DialogTemplate kImport{IDD_IMPORT, "音声取り込み", 280, 201, kDialogFont, kDialogPointSize, kImportControls};
// A child panel laid below the file dialog's own controls.
constexpr DialogTemplate kFileOption{IDD_FILE_OPTION, "", 444, 29, "MS Shell Dlg", 8, kFileOptionControls};

// The print button starts disabled, as in the sheet dialog, while making the calibration sheet is
// possible from the start.
constexpr DialogTemplate kCalibration{IDD_CALIBRATION,  "プリンタ調整",      250, 121, kDialogFont,
                                      kDialogPointSize, kCalibrationControls};

// The texts about the printers, their abilities and the job's options are labels that start empty,
// each with its own id to be filled through. Each of the two larger ones must stay inside its
// group box: the first ends at 75 + 44 = 119, the box around it at 64 + 58 = 122. The default
// button is IDC_PRINT_SEND, so here too there is no IDOK.
constexpr DialogTemplate kPrint{IDD_PRINT, "印刷", 250, 211, kDialogFont, kDialogPointSize, kPrintControls};
constexpr DialogTemplate kProfileList{IDD_PROFILE_LIST, "プリンタ設定",      231, 155, kDialogFont,
                                      kDialogPointSize, kProfileListControls};

}  // namespace

// Each accessor returns a reference to the one constant, not a copy, so its address equals the
// matching pointer in DialogTemplates(). The constants need no run-time initialisation, so a call
// is valid even while other files' static objects are still being built.
const DialogTemplate& MainDialogTemplate() { return kMainDialog; }
const DialogTemplate& AboutBoxTemplate() { return kAboutBox; }
const DialogTemplate& FileOptionTemplate() { return kFileOption; }
const DialogTemplate& SheetTemplate() { return kSheet; }
const DialogTemplate& ImportTemplate() { return kImport; }
const DialogTemplate& CalibrationTemplate() { return kCalibration; }
const DialogTemplate& PrintTemplate() { return kPrint; }
const DialogTemplate& ProfileListTemplate() { return kProfileList; }

// For code that goes through all dialogs, for example to find one by its id. The order differs
// from that of the accessors above, so an entry's position says nothing about which dialog it is.
std::span<const DialogTemplate* const> DialogTemplates() {
  // Must be static: the span only points at the array, which would otherwise be gone when the
  // function returns. The array's length follows from the entries, but a new template appears here
  // only when its address is added by hand.
  static constexpr std::array kAll = {&kMainDialog,  &kAboutBox,    &kFileOption, &kSheet,
                                      &kCalibration, &kProfileList, &kImport,     &kPrint};
  return kAll;
}

}  // namespace dotsmith
