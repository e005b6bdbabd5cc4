/*
 * Turns a message number into the text shown to the user. A lookup first tries one process-wide
 * map of translated texts and, where that has no entry, falls back to the Japanese texts compiled
 * into a switch, so a partial translation still gives a text for each number the switch knows.
 * Messages with placeholders take the same lookup and then have their arguments filled in. The map
 * is replaced as a whole and without a lock, so install translations before other threads look
 * texts up and before views of translated texts are kept.
 */
#include "res/StringTable.h"

#include <cstddef>
#include <utility>

#include "res/ResourceIds.h"

namespace dotsmith {
namespace {

// Keeping the map inside a function means it is built on the first call, so lookups work even
// during the static initialisation of other source files. It starts empty, which leaves the
// built-in texts in force.
std::map<int, std::string>& TranslatedTexts() {
  static std::map<int, std::string> texts;
  return texts;
}

}  // namespace

// The returned view refers to a string literal and stays valid for the whole run, whatever
// translations are installed. Two case labels with the same value don't compile, so a number
// reused by mistake among the entries here shows up at build time.
std::string_view LoadBuiltInString(int id) {
  switch (id) {
    // The "(&A)" follows the Windows convention for marking an access key. Lookup and formatting
    // pass the ampersand through unchanged, so handling it is up to whoever displays the text.
    case IDS_ABOUTBOX: return "バージョン情報 Dotsmith(&A)...";
    case IDS_ERR_OPEN_OUTPUT: return "出力ファイルのオープンに失敗しました";
    case IDS_OUTPUT_DONE: return "ファイルの出力に成功しました";
    // The limits are part of the text and not arguments, so changing the accepted range means
    // changing this wording and its translations too.
    case IDS_ERR_KEYDOT_RANGE: return "キードットオフセットは1～4の範囲で指定してください";
    case IDS_ERR_INFODOT_RANGE: return "情報ドットオフセットは1～3の範囲で指定してください";
    case IDS_ERR_DIGIT_RANGE: return "ドットコードは0～7の範囲で指定してください";
    case IDS_ERR_CSV_OUTPUT: return "CSVファイルの出力に失敗しました";
    case IDS_CSV_DONE: return "CSVファイルの出力に成功しました";
    case IDS_ERR_PLAYBACK: return "音声ファイルの再生に失敗しました";
    case IDS_ERR_CODE_COUNT_NEGATIVE: return "出力コード数は0以上で指定してください";
    case IDS_ERR_IMAGE_TOO_LARGE: return "画像が大きすぎます。解像度または出力コード数を小さくしてください";
    case IDS_ERR_IMAGE_MEMORY: return "画像のためのメモリを確保できませんでした";
    case IDS_ERR_OUTPUT_PATH_TOO_LONG: return "出力ファイルのパスが長すぎます";
    case IDS_WARN_NO_FONT: return "コード番号のフォントが見つからないため、コード番号なしで出力します";
    // The range 0～127 is spelled out here and again in IDS_BATCH_SKIPPED and IDS_SHEET_SKIPPED;
    // keep the three in step.
    case IDS_ERR_FILE_NUMBER_RANGE: return "ファイル番号は0～127の範囲の音声ファイルを指定してください";
    case IDS_BATCH_SKIPPED: return "ファイル番号が0～127の範囲外のため、次のファイルは作成しませんでした";
    case IDS_ERR_PATH_TOO_LONG: return "パスが長すぎます";
    case IDS_ERR_SETTINGS_NOT_SAVED: return "設定ファイルを保存できませんでした";
    case IDS_SHEET_MENU: return "シート作成...";
    case IDS_SHEET_DONE: return "シートの出力に成功しました";
    case IDS_ERR_SHEET_PAPER: return "用紙は a4、letter または 幅x高さ (mm、例: 100x148) で指定してください";
    case IDS_ERR_SHEET_LENGTH: return "余白・辺・間隔は0以上の長さ (mm) で指定してください";
    case IDS_ERR_SHEET_CODE: return "次のテキストはドットコードではありません";
    case IDS_ERR_SHEET_NO_AUDIO: return "次のフォルダーには音声ファイルがありません";
    case IDS_ERR_SHEET_NO_FONT: return "ラベルのフォントが見つかりません";
    case IDS_SHEET_SKIPPED: return "ファイル番号が0～127の範囲外のため、次の音声ファイルはシートに入れませんでした";
    case IDS_ERR_IMAGE_UNREADABLE: return "画像ファイルを読み込めませんでした";
    case IDS_ERR_IMAGE_TOO_MANY_PIXELS: return "画像が大きすぎるため読み込めません";
    case IDS_ERR_NO_CODE: return "画像からドットコードを読み取れませんでした";
    case IDS_ERR_READ_CHECKSUM: return "読み取ったドットコードのチェックサムが正しくありません";
    case IDS_ERR_SCAN_TOO_FINE: return "ドットが小さすぎて読み取れません。より高い解像度でスキャンしてください";
    case IDS_ERR_VERIFY_MISMATCH: return "出力した画像から同じドットコードを読み取れませんでした";
    // "This PDF file takes too long to render, so it cannot be read"
    case IDS_ERR_PDF_TOO_SLOW: return "このPDFファイルは描画に時間がかかりすぎるため読み込めません";
    // "The following dot codes could not be read at the places the file records"
    case IDS_ERR_CODES_MISSING: return "次のドットコードをファイルに記録された位置で読み取れませんでした";
    case IDS_READ_IMAGE_MENU: return "画像から読み取り...";
    case IDS_VERIFY_AFTER_WRITE_MENU: return "出力後に画像を読み取って確認する";
    case IDS_IMAGE_PAGES_LEFT_OUT: return "画像ファイルの一部のページは読み込みませんでした";
    case IDS_ERR_PROFILE_UNKNOWN: return "プリンタ設定が見つかりません";
    case IDS_ERR_PROFILE_VALUE: return "プリンタ設定の値が正しくありません";
    case IDS_ERR_PROFILE_NAME: return "プリンタ設定の名前を入力してください";
    case IDS_PROFILE_SAVED: return "プリンタ設定を保存しました";
    case IDS_ERR_PROFILE_SAVE: return "プリンタ設定の保存に失敗しました";
    case IDS_PRINTER_ADJUST: return "プリンタ調整...";
    // Adjacent literals join with nothing between them, so a space or line break has to be written
    // inside the quotes. The text quotes the menu entry IDS_PRINTER_ADJUST by name, so rewording
    // that entry means rewording this text as well.
    case IDS_CALIBRATION_HOW_TO:
      return "実寸で印刷し、各パッチをペンで読んでください。よく読めたパッチの名前(S-K-D)"
             "を「プリンタ調整」で保存します。"
             "μmはドット・キードット・情報ドットの順です";
    case IDS_ERR_CALIBRATION_RESOLUTION: return "調整シートの解像度は100～2400DPIで指定してください";
    case IDS_ERR_SHEET_SIDE: return "パッチの大きさが1タイルに足りません";
    case IDS_ERR_SHEET_NO_ROOM: return "用紙にパッチが入りません";
    case IDS_ERR_SHEET_PAGE_TOO_LARGE: return "ページが大きすぎます";
    case IDS_ERR_SHEET_FORMAT: return "出力ファイルの拡張子は.pdfまたは.pngにしてください";
    case IDS_ART_PAGE: return "アートに重ねて作成...";
    case IDS_ERR_ART_UNREADABLE: return "アート画像を読み込めませんでした";
    case IDS_ERR_ART_FORMAT: return "アート画像はPNG、JPEG、TIFFのいずれかにしてください";
    case IDS_ERR_ART_EMPTY: return "アート画像が空です";
    case IDS_ERR_ART_TOO_LARGE: return "アート画像が大きすぎて1ページに収まりません";
    case IDS_ERR_CALIBRATION_OPEN: return "調整シートを開けませんでした。PDFファイルを実寸で印刷してください";
    case IDS_ERR_CALIBRATION_VARIANT: return "調整シートにない名前です。S2-K2-D3のように入力してください";
    // A count of 0 satisfies IDS_ERR_CODE_COUNT_NEGATIVE but not this message, which asks for at
    // least 1 in the two formats it names.
    case IDS_ERR_IMAGE_EMPTY: return "PNG形式とPDF形式では出力コード数を1以上で指定してください";
    // The three format entries use different access keys, B, P and D. A translation has to keep
    // them distinct for each key to pick one entry.
    case IDS_FORMAT_BMP: return "BMP形式で出力(&B)";
    case IDS_FORMAT_PNG: return "PNG形式で出力(&P)";
    case IDS_FORMAT_PDF: return "PDF形式で出力(&D)";
    case IDS_ASK_REPLACE_IMAGES: return "次の画像は別のドットコードの画像です。置き換えますか?";
    case IDS_ERR_IMAGES_NOT_REPLACED: return "次の画像は別のドットコードの画像のため、置き換えませんでした";
    case IDS_ERR_OUTPUT_FOLDER_EMPTY: return "出力フォルダーを指定してください";
    case IDS_ERR_OUTPUT_FOLDER_NUL: return "出力フォルダーのパスにNUL文字が含まれているため使えません";
    case IDS_ERR_LIST_FOLDER: return "フォルダーの内容を読み取れませんでした";
    case IDS_BATCH_NO_AUDIO: return "フォルダーに音声ファイル (DS*.MP3) がないため、画像を作成しませんでした";
    case IDS_CSV_FOLDERS_LEFT_OUT: return "次のフォルダーを読み取れなかったため、CSVファイルに含めませんでした";
    case IDS_WARN_INFODOT_UNREADABLE: return "情報ドットが基準ドットに重なるため、ペンで読み取れないおそれがあります";
    case IDS_PROGRESS_BATCH: return "フォルダーの音声ファイルの画像を作成しています";
    case IDS_PROGRESS_SHEET: return "シートを作成しています";
    case IDS_PROGRESS_CALIBRATION: return "調整シートを作成しています";
    case IDS_PROGRESS_ART: return "アートに重ねて作成しています";
    case IDS_PROGRESS_READ: return "画像からドットコードを読み取っています";
    case IDS_PROGRESS_CANCEL: return "キャンセル";
    case IDS_ERR_SETTINGS_UNREADABLE: return "設定ファイルを読み込めませんでした。このファイルは上書きしません";
    case IDS_CSV_NO_AUDIO_FOLDER:
      return "次のフォルダーには音声フォルダー (D*) がないため、見出しだけのCSVファイルを出力しました";
    case IDS_ERR_SHEET_CHECKSUM: return "次のドットコードはチェックサムが正しくありません";
    case IDS_ERR_SHEET_AUDIO_FOLDER_EMPTY: return "音声フォルダーを指定してください";
    case IDS_PROFILES_MORE: return "その他...";
    case IDS_PROFILE_RENAMED: return "プリンタ設定の名前を変更しました";
    case IDS_ASK_DELETE_PROFILE: return "次のプリンタ設定を削除しますか?";
    case IDS_PROFILE_DELETED: return "プリンタ設定を削除しました";
    case IDS_ERR_PROFILE_NAME_TAKEN: return "同じ名前のプリンタ設定がすでにあります";
    case IDS_OPEN_FOLDER: return "フォルダーを開く";
    case IDS_WARN_ART_PAGE_LARGE: return "ページがA3より大きくなります";
    case IDS_ASK_REPLACE_FILES: return "次のファイルはすでにあり、内容が異なります。置き換えますか?";
    case IDS_ERR_FILES_NOT_REPLACED:
      return "次のファイルはDotsmithが作成したファイルではないため、置き換えませんでした";
    case IDS_WARN_OLD_PAGES_KEPT:
      return "次のページは以前の出力の残りですが、Dotsmithが作成したファイルではないため残しました";
    case IDS_IMPORT_DONE: return "音声ファイルの取り込みに成功しました";
    case IDS_ERR_IMPORT_UNREADABLE: return "次のファイルを音声として読み込めなかったため、何も取り込みませんでした";
    case IDS_ERR_IMPORT_NO_ROOM: return "音声フォルダーの空き番号が足りないため、何も取り込みませんでした";
    case IDS_ERR_IMPORT_WRITE: return "次の音声ファイルを書き込めませんでした";
    case IDS_ERR_IMPORT_FOLDER: return "音声フォルダーを作成できませんでした";
    case IDS_ERR_IMPORT_NO_INPUT: return "取り込む音声ファイルがありません";
    case IDS_ERR_IMPORT_FOLDER_NUMBER: return "フォルダー番号は0～8388607の範囲で指定してください";
    case IDS_ERR_IMPORT_BITRATE:
      return "ビットレートは32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 "
             "kbpsのいずれかで指定してください";
    case IDS_IMPORT_CANCELLED: return "取り込みを中止しました。書き込み済みのファイルは残しました";
    case IDS_IMPORT_MENU: return "音声取り込み...";
    case IDS_SYNC_MENU: return "ペンにコピー...";
    case IDS_WARN_TITLE_UNREADABLE: return "次のファイルのタグを読み取れなかったため、ファイル名をタイトルにしました";
    case IDS_ERR_IMPORT_SOUND_ROOT: return "音声フォルダーの親フォルダーが見つかりません";
    case IDS_NAME_SCHEME_NOTICE:
      // The angle brackets are shown literally; FormatString replaces nothing but a percent sign
      // followed by a digit from 1 to 9.
      return "次の名前は命名規則 (D231300<番号>/DS<番号>.MP3) に沿っていないため、次のように読みました";
    case IDS_NAME_LEFT_OUT: return "%1: DSで始まらないため除外しました";
    case IDS_NAME_READ_AS_FILE: return "%1: ファイル番号 %2 として読みました";
    case IDS_NAME_READ_AS_FOLDER: return "%1: フォルダー番号 %2 として読みました";
    case IDS_NAME_COLLISION: return "%1 と %2 は同じドットコードになります";
    case IDS_NAME_TITLE_LINE: return "title: %1";
    case IDS_SYNC_DONE: return "ペンへのコピーに成功しました";
    case IDS_ERR_SYNC_DESTINATION: return "コピー先のフォルダーが見つかりません";
    case IDS_ERR_SYNC_NO_ROOM: return "コピー先の空き容量が足りないため、何もコピーしませんでした";
    case IDS_SYNC_ROOM_DETAIL: return "必要な容量: %1 バイト、空き容量: %2 バイト";
    case IDS_ERR_SYNC_WRITE: return "次のファイルをコピーできませんでした";
    case IDS_ERR_SYNC_READ_BACK: return "次のファイルはコピー後に読み返した内容が元と一致しませんでした";
    case IDS_ERR_SYNC_DELETE: return "次のファイルを削除できませんでした";
    case IDS_ERR_EJECT: return "ドライブを取り外せませんでした";
    case IDS_FILTER_AUDIO: return "音声ファイル";
    case IDS_IMPORT_FREE_COUNT: return "空き番号 %1 件";
    case IDS_IMPORT_ASK_SHEET: return "取り込んだ音声フォルダーのシートを作成しますか?";
    case IDS_ERR_NO_PEN: return "ペンのドライブが見つかりません。ペンをつないでから、もう一度お試しください";
    // Needs three arguments: name, free numbers, files to import. Given two, the line would still
    // show "%3".
    case IDS_IMPORT_ROOM_DETAIL: return "%1: 空き番号 %2 件、取り込むファイル %3 件";
    case IDS_AUDIO_CANNOT_OPEN: return "開けないか、音声の形式ではありません";
    case IDS_AUDIO_NO_STREAM: return "音声が含まれていません";
    case IDS_AUDIO_DAMAGED: return "音声が壊れています";
    case IDS_AUDIO_CUT_SHORT: return "ファイルが途中で切れています";
    case IDS_AUDIO_SILENT: return "始めから終わりまで無音です";
    case IDS_AUDIO_TOO_LONG: return "30分より長い音声です";
    case IDS_AUDIO_TOO_QUIET: return "音が小さすぎて音量をそろえられません";
    case IDS_AUDIO_FAILED: return "音声の変換に失敗しました";
    case IDS_CLOSE_MENU: return "閉じる(&C)";
    case IDS_FILTER_MP3: return "MP3ファイル";
    case IDS_FILTER_IMAGE: return "画像ファイル";
    case IDS_FILTER_CSV: return "CSVファイル";
    case IDS_ALL_IN_FOLDER: return "フォルダーに含まれるすべての音声のドットコードを作成する";
    // With the arguments "1" and "4" this becomes "指定できる範囲: 1～4".
    case IDS_RANGE_DETAIL: return "指定できる範囲: %1～%2";
    case IDS_RANGE_FROM_DETAIL: return "指定できる範囲: %1以上";
    case IDS_KEYDOT_NO_RANGE: return "解像度が100 DPI未満のため、指定できる値はありません";
    case IDS_INFODOT_ALWAYS_OVERLAPS: return "この解像度とドットサイズでは、どの情報ドットオフセットでも重なります";
    case IDS_READABLE_RANGE_DETAIL: return "ペンが読み取れる範囲: 1～%1";
    case IDS_MORE_NAMES: return "… ほか %1 件";
    case IDS_OVERWRITE_HINT: return "置き換えるには --overwrite を指定してください";
    // The argument is the list of formats, joined with IDS_FILTER_NAME_SEPARATOR: "PDF・PNG" gives
    // "PDF・PNGファイル".
    case IDS_FILTER_FILES: return "%1ファイル";
    case IDS_FILTER_NAME_SEPARATOR: return "・";
    case IDS_ERR_PRINT_NOT_PDF:
      return "印刷できるのはPDFファイルだけです。PNGやBMPの画像は行がずれて印刷されるため、同じ内容のPDFを作って印刷し"
             "てください";
    case IDS_ERR_PRINT_UNREADABLE: return "印刷するPDFファイルを読めませんでした";
    case IDS_ERR_PRINT_NO_RESOLUTION:
      return "PDFファイルの解像度がわかりません。すべての画像が同じ解像度で配置されたPDFだけを印刷できます";
    case IDS_ERR_PRINT_NO_SERVER: return "印刷サービス (CUPS) に接続できませんでした";
    case IDS_ERR_PRINT_NO_PRINTER: return "プリンタがありません";
    case IDS_ERR_PRINT_UNKNOWN_PRINTER: return "指定されたプリンタがありません";
    case IDS_ERR_PRINT_RESOLUTION: return "プリンタがPDFファイルの解像度で印刷できません";
    case IDS_ERR_PRINT_PAPER: return "プリンタにPDFファイルの用紙がありません";
    case IDS_ERR_PRINT_MARGIN: return "コードがプリンタの印刷できない余白にかかります";
    case IDS_ERR_PRINT_STOPPED: return "プリンタが停止しています";
    case IDS_ERR_PRINT_CANCELLED: return "印刷ジョブが取り消されました";
    case IDS_ERR_PRINT_ABORTED: return "印刷ジョブが中止されました";
    case IDS_ERR_PRINT_NOT_SENT: return "印刷ジョブを送れませんでした";
    case IDS_PRINT_DONE: return "印刷が完了しました";
    case IDS_ERR_PRINT_COPIES: return "部数は1～999の範囲で指定してください";
    case IDS_ERR_PRINT_NO_COLOUR: return "プリンタにカラー印刷の設定がありません";
    case IDS_ERR_PRINT_SERVER_GONE: return "印刷中に印刷サービス (CUPS) が応答しなくなりました";
    case IDS_ERR_PRINT_NO_FILE: return "印刷するファイルを指定してください";
    case IDS_PRINT_MENU: return "印刷(&R)...";
    case IDS_ERR_PRINT_NOTHING_MADE: return "まだ画像を作成していません。PDF形式で画像を作成してから印刷してください";
    // An unknown number gives an empty view whose data pointer is null, so don't hand it to code
    // that expects a C string.
    default: return {};
  }
}

// A translation wins by being present, not by having content: an entry with an empty text hides
// the built-in one.
std::string_view LoadString(int id) {
  // This must stay a reference. The view returned below points into the map's own string, and with
  // a local copy it would dangle on return.
  const std::map<int, std::string>& translated = TranslatedTexts();
  if (const auto found = translated.find(id); found != translated.end()) return found->second;
  return LoadBuiltInString(id);
}

// Replaces the whole set and doesn't merge, so numbers absent from the new map go back to their
// built-in texts, and an empty map removes the translation altogether. Views of earlier translated
// texts become invalid here.
void UseTranslatedStrings(std::map<int, std::string> texts) { TranslatedTexts() = std::move(texts); }

// Placeholders are numbered, so a translation may reorder or repeat them: "%2: %1" with "a" and
// "b" gives "b: a". There is no escape for a percent sign; "%%" comes out as both characters, and
// "%10" is read as "%1" followed by a 0.
std::string FormatString(int id, std::initializer_list<std::string_view> arguments) {
  const std::string_view text = LoadString(id);
  std::string formatted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the last character there is nothing to look ahead to; the null character fails the digit
    // test below, so a trailing percent sign is copied as it is.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Maps '1' to 0, '2' to 1 and so on. For characters below '1' the subtraction is negative and
    // wraps to a huge value, so the index counts only once the digit test has passed.
    const auto index = static_cast<std::size_t>(next - '1');
    // The size check comes before the access below; a placeholder with no matching argument stays
    // visible in the result.
    if (text[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
      // The argument goes straight to the output and is not scanned again, so a file name
      // containing "%2" appears unchanged.
      formatted += arguments.begin()[index];
      // Steps over the digit; the loop's own increment then passes the percent sign.
      ++i;
    } else {
      // Copying byte by byte keeps UTF-8 Japanese intact, because no byte of a multi-byte
      // character equals a percent sign or a digit.
      formatted += text[i];
    }
  }
  return formatted;
}

}  // namespace dotsmith
