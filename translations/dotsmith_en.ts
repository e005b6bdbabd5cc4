<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name></name>
    <message id="string.101">
        <source>バージョン情報 Dotsmith(&amp;A)...</source>
        <translation>&amp;About Dotsmith...</translation>
    </message>
    <message id="string.103">
        <source>出力ファイルのオープンに失敗しました</source>
        <translation>Could not open the output file</translation>
    </message>
    <message id="string.104">
        <source>ファイルの出力に成功しました</source>
        <translation>The file was written</translation>
    </message>
    <message id="string.105">
        <source>キードットオフセットは1～4の範囲で指定してください</source>
        <translation>Give a key dot offset from 1 to 4</translation>
    </message>
    <message id="string.106">
        <source>情報ドットオフセットは1～3の範囲で指定してください</source>
        <translation>Give an information dot offset from 1 to 3</translation>
    </message>
    <message id="string.107">
        <source>ドットコードは0～7の範囲で指定してください</source>
        <translation>Give dot code digits from 0 to 7</translation>
    </message>
    <message id="string.109">
        <source>CSVファイルの出力に失敗しました</source>
        <translation>Could not write the CSV file</translation>
    </message>
    <message id="string.110">
        <source>CSVファイルの出力に成功しました</source>
        <translation>The CSV file was written</translation>
    </message>
    <message id="string.111">
        <source>音声ファイルの再生に失敗しました</source>
        <translation>Could not play the audio file</translation>
    </message>
    <message id="string.112">
        <source>出力コード数は0以上で指定してください</source>
        <translation>Give a code count of 0 or more</translation>
    </message>
    <message id="string.113">
        <source>画像が大きすぎます。解像度または出力コード数を小さくしてください</source>
        <translation>The image is too large. Lower the resolution or the code count</translation>
    </message>
    <message id="string.114">
        <source>画像のためのメモリを確保できませんでした</source>
        <translation>Not enough memory for the image</translation>
    </message>
    <message id="string.115">
        <source>出力ファイルのパスが長すぎます</source>
        <translation>The output file path is too long</translation>
    </message>
    <message id="string.116">
        <source>コード番号のフォントが見つからないため、コード番号なしで出力します</source>
        <translation>No font for the code number was found, so the image is written without it</translation>
    </message>
    <message id="string.117">
        <source>ファイル番号は0～127の範囲の音声ファイルを指定してください</source>
        <translation>Choose an audio file whose file number is from 0 to 127</translation>
    </message>
    <message id="string.118">
        <source>ファイル番号が0～127の範囲外のため、次のファイルは作成しませんでした</source>
        <translation>These files were not made, as their file numbers are outside 0 to 127</translation>
    </message>
    <message id="string.119">
        <source>パスが長すぎます</source>
        <translation>The path is too long</translation>
    </message>
    <message id="string.120">
        <source>設定ファイルを保存できませんでした</source>
        <translation>Could not save the settings file</translation>
    </message>
    <message id="string.130">
        <source>次の画像は別のドットコードの画像です。置き換えますか?</source>
        <translation>These images hold another dot code. Replace them?</translation>
    </message>
    <message id="string.131">
        <source>次の画像は別のドットコードの画像のため、置き換えませんでした</source>
        <translation>These images hold another dot code, so they were not replaced</translation>
    </message>
    <message id="string.132">
        <source>出力フォルダーを指定してください</source>
        <translation>Give an output folder</translation>
    </message>
    <message id="string.133">
        <source>フォルダーの内容を読み取れませんでした</source>
        <translation>Could not read the folder</translation>
    </message>
    <message id="string.134">
        <source>フォルダーに音声ファイル (DS*.MP3) がないため、画像を作成しませんでした</source>
        <translation>The folder has no audio files (DS*.MP3), so no images were made</translation>
    </message>
    <message id="string.135">
        <source>次のフォルダーを読み取れなかったため、CSVファイルに含めませんでした</source>
        <translation>These folders could not be read, so the CSV file leaves them out</translation>
    </message>
    <message id="string.136">
        <source>情報ドットが基準ドットに重なるため、ペンで読み取れないおそれがあります</source>
        <translation>The information dots touch the reference dots, so the pen may not read them</translation>
    </message>
    <message id="string.140">
        <source>PNG形式とPDF形式では出力コード数を1以上で指定してください</source>
        <translation>PNG and PDF output need a code count of 1 or more</translation>
    </message>
    <message id="string.141">
        <source>BMP形式で出力(&amp;B)</source>
        <translation>Write &amp;BMP Files</translation>
    </message>
    <message id="string.142">
        <source>PNG形式で出力(&amp;P)</source>
        <translation>Write &amp;PNG Files</translation>
    </message>
    <message id="string.143">
        <source>PDF形式で出力(&amp;D)</source>
        <translation>Write P&amp;DF Files</translation>
    </message>
    <message id="string.150">
        <source>シート作成...</source>
        <translation>Make Sheet...</translation>
    </message>
    <message id="string.151">
        <source>シートの出力に成功しました</source>
        <translation>The sheet was written</translation>
    </message>
    <message id="string.152">
        <source>用紙は a4、letter または 幅x高さ (mm、例: 100x148) で指定してください</source>
        <translation>Give the paper as a4, letter or width x height (mm, e.g. 100x148)</translation>
    </message>
    <message id="string.153">
        <source>余白・辺・間隔は0以上の長さ (mm) で指定してください</source>
        <translation>Give margin, side and gap as lengths of 0 mm or more</translation>
    </message>
    <message id="string.154">
        <source>次のテキストはドットコードではありません</source>
        <translation>This text is not a dot code</translation>
    </message>
    <message id="string.155">
        <source>次のフォルダーには音声ファイルがありません</source>
        <translation>This folder has no audio files</translation>
    </message>
    <message id="string.156">
        <source>ラベルのフォントが見つかりません</source>
        <translation>No font for the labels was found</translation>
    </message>
    <message id="string.157">
        <source>ファイル番号が0～127の範囲外のため、次の音声ファイルはシートに入れませんでした</source>
        <translation>These audio files were left off the sheet, as their file numbers are outside 0 to 127</translation>
    </message>
    <message id="string.160">
        <source>画像ファイルを読み込めませんでした</source>
        <translation>Could not read the image file</translation>
    </message>
    <message id="string.161">
        <source>画像が大きすぎるため読み込めません</source>
        <translation>The image is too large to read</translation>
    </message>
    <message id="string.162">
        <source>画像からドットコードを読み取れませんでした</source>
        <translation>No dot code could be read from the image</translation>
    </message>
    <message id="string.163">
        <source>読み取ったドットコードのチェックサムが正しくありません</source>
        <translation>The checksum of the dot code read is wrong</translation>
    </message>
    <message id="string.164">
        <source>ドットが小さすぎて読み取れません。より高い解像度でスキャンしてください</source>
        <translation>The dots are too small to read. Scan at a higher resolution</translation>
    </message>
    <message id="string.165">
        <source>出力した画像から同じドットコードを読み取れませんでした</source>
        <translation>The same dot code could not be read back from the image written</translation>
    </message>
    <message id="string.166">
        <source>画像から読み取り...</source>
        <translation>Read from Image...</translation>
    </message>
    <message id="string.167">
        <source>出力後に画像を読み取って確認する</source>
        <translation>Read Back Each Image Written</translation>
    </message>
    <message id="string.190">
        <source>プリンタ設定が見つかりません</source>
        <translation>No such printer profile</translation>
    </message>
    <message id="string.191">
        <source>プリンタ設定の値が正しくありません</source>
        <translation>A value of the printer profile is wrong</translation>
    </message>
    <message id="string.192">
        <source>プリンタ設定の名前を入力してください</source>
        <translation>Give a name for the printer profile</translation>
    </message>
    <message id="string.193">
        <source>プリンタ設定を保存しました</source>
        <translation>The printer profile was saved</translation>
    </message>
    <message id="string.194">
        <source>プリンタ設定の保存に失敗しました</source>
        <translation>Could not save the printer profile</translation>
    </message>
    <message id="string.195">
        <source>プリンタ調整...</source>
        <translation>Printer Adjustment...</translation>
    </message>
    <message id="string.196">
        <source>実寸で印刷し、各パッチをペンで読んでください。よく読めたパッチの名前(S-K-D)を「プリンタ調整」で保存します。μmはドット・キードット・情報ドットの順です</source>
        <translation>Print at actual size and read each patch with the pen. Save the name (S-K-D) of a patch that reads well under &quot;Printer Adjustment&quot;. The μm values are dot, key dot and information dot, in that order</translation>
    </message>
    <message id="string.197">
        <source>調整シートの解像度は100～2400DPIで指定してください</source>
        <translation>Give a calibration sheet resolution from 100 to 2400 DPI</translation>
    </message>
    <message id="string.198">
        <source>パッチの大きさが1タイルに足りません</source>
        <translation>The patch is smaller than one tile</translation>
    </message>
    <message id="string.199">
        <source>用紙にパッチが入りません</source>
        <translation>No patch fits on the paper</translation>
    </message>
    <message id="string.200">
        <source>ページが大きすぎます</source>
        <translation>The page is too large</translation>
    </message>
    <message id="string.201">
        <source>出力ファイルの拡張子は.pdfまたは.pngにしてください</source>
        <translation>Give the output file the extension .pdf or .png</translation>
    </message>
    <message id="string.202">
        <source>調整シートにない名前です。S2-K2-D3のように入力してください</source>
        <translation>The calibration sheet has no such name. Type it like S2-K2-D3</translation>
    </message>
    <message id="string.203">
        <source>アートに重ねて作成...</source>
        <translation>Make over Artwork...</translation>
    </message>
    <message id="string.204">
        <source>アート画像を読み込めませんでした</source>
        <translation>Could not read the artwork image</translation>
    </message>
    <message id="string.205">
        <source>アート画像が空です</source>
        <translation>The artwork image is empty</translation>
    </message>
    <message id="string.206">
        <source>アート画像が大きすぎて1ページに収まりません</source>
        <translation>The artwork image is too large for one page</translation>
    </message>
    <message id="string.207">
        <source>調整シートを開けませんでした。PDFファイルを実寸で印刷してください</source>
        <translation>Could not open the calibration sheet. Print the PDF file at actual size</translation>
    </message>
    <message id="string.300">
        <source>画像ファイルの一部のページは読み込みませんでした</source>
        <translation>Some pages of the image file were not read</translation>
    </message>
    <message id="string.301">
        <source>出力フォルダーのパスにNUL文字が含まれているため使えません</source>
        <translation>The output folder's path holds a NUL character and cannot be used</translation>
    </message>
    <message id="string.302">
        <source>アート画像はPNG、JPEG、TIFFのいずれかにしてください</source>
        <translation>Give the art as a PNG, JPEG or TIFF file</translation>
    </message>
    <message id="string.320">
        <source>このPDFファイルは描画に時間がかかりすぎるため読み込めません</source>
        <translation>This PDF takes too long to render, so it cannot be read</translation>
    </message>
    <message id="string.321">
        <source>次のドットコードをファイルに記録された位置で読み取れませんでした</source>
        <translation>The following dot codes could not be read at the places the file records</translation>
    </message>
    <message id="string.340">
        <source>印刷できるのはPDFファイルだけです。PNGやBMPの画像は行がずれて印刷されるため、同じ内容のPDFを作って印刷してください</source>
        <translation>Only PDF files can be printed. PNG and BMP pictures print with shifted rows; make a PDF of the same content and print that</translation>
    </message>
    <message id="string.341">
        <source>印刷するPDFファイルを読めませんでした</source>
        <translation>Could not read the PDF file to print</translation>
    </message>
    <message id="string.342">
        <source>PDFファイルの解像度がわかりません。すべての画像が同じ解像度で配置されたPDFだけを印刷できます</source>
        <translation>The resolution of the PDF file is unknown. Only a PDF whose pictures all lie at one resolution can be printed</translation>
    </message>
    <message id="string.343">
        <source>印刷サービス (CUPS) に接続できませんでした</source>
        <translation>Could not connect to the print service (CUPS)</translation>
    </message>
    <message id="string.344">
        <source>プリンタがありません</source>
        <translation>There is no printer</translation>
    </message>
    <message id="string.345">
        <source>指定されたプリンタがありません</source>
        <translation>There is no such printer</translation>
    </message>
    <message id="string.346">
        <source>プリンタがPDFファイルの解像度で印刷できません</source>
        <translation>The printer cannot print at the resolution of the PDF file</translation>
    </message>
    <message id="string.347">
        <source>プリンタにPDFファイルの用紙がありません</source>
        <translation>The printer has no paper of the size of the PDF file</translation>
    </message>
    <message id="string.348">
        <source>コードがプリンタの印刷できない余白にかかります</source>
        <translation>A code falls into the margin the printer cannot print</translation>
    </message>
    <message id="string.349">
        <source>プリンタが停止しています</source>
        <translation>The printer is stopped</translation>
    </message>
    <message id="string.350">
        <source>印刷ジョブが取り消されました</source>
        <translation>The print job was cancelled</translation>
    </message>
    <message id="string.351">
        <source>印刷ジョブが中止されました</source>
        <translation>The print job was aborted</translation>
    </message>
    <message id="string.352">
        <source>印刷ジョブを送れませんでした</source>
        <translation>Could not send the print job</translation>
    </message>
    <message id="string.353">
        <source>印刷が完了しました</source>
        <translation>Printed successfully</translation>
    </message>
    <message id="string.354">
        <source>部数は1～999の範囲で指定してください</source>
        <translation>Give the number of copies from 1 to 999</translation>
    </message>
    <message id="string.355">
        <source>プリンタにカラー印刷の設定がありません</source>
        <translation>The printer has no colour setting</translation>
    </message>
    <message id="string.356">
        <source>印刷中に印刷サービス (CUPS) が応答しなくなりました</source>
        <translation>The print service (CUPS) stopped answering while printing</translation>
    </message>
    <message id="string.357">
        <source>印刷するファイルを指定してください</source>
        <translation>Give the file to print</translation>
    </message>
    <message id="string.358">
        <source>印刷(&amp;R)...</source>
        <translation>P&amp;rint...</translation>
    </message>
    <message id="string.359">
        <source>まだ画像を作成していません。PDF形式で画像を作成してから印刷してください</source>
        <translation>No image has been made yet. Make an image in PDF format, then print it</translation>
    </message>
    <message id="string.380">
        <source>音声ファイルの取り込みに成功しました</source>
        <translation>The audio files were imported</translation>
    </message>
    <message id="string.381">
        <source>次のファイルを音声として読み込めなかったため、何も取り込みませんでした</source>
        <translation>Nothing was imported: the following files could not be read as audio</translation>
    </message>
    <message id="string.382">
        <source>音声フォルダーの空き番号が足りないため、何も取り込みませんでした</source>
        <translation>Nothing was imported: the audio folder has too few free file numbers</translation>
    </message>
    <message id="string.383">
        <source>次の音声ファイルを書き込めませんでした</source>
        <translation>The following audio files could not be written</translation>
    </message>
    <message id="string.384">
        <source>音声フォルダーを作成できませんでした</source>
        <translation>The audio folder could not be made</translation>
    </message>
    <message id="string.385">
        <source>取り込む音声ファイルがありません</source>
        <translation>There are no audio files to import</translation>
    </message>
    <message id="string.386">
        <source>フォルダー番号は0～8388607の範囲で指定してください</source>
        <translation>Give a folder number from 0 to 8388607</translation>
    </message>
    <message id="string.387">
        <source>ビットレートは32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 kbpsのいずれかで指定してください</source>
        <translation>Give a bit rate of 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256 or 320 kbps</translation>
    </message>
    <message id="string.388">
        <source>取り込みを中止しました。書き込み済みのファイルは残しました</source>
        <translation>The import was stopped. The files already written were kept</translation>
    </message>
    <message id="string.389">
        <source>音声取り込み...</source>
        <translation>Import Audio...</translation>
    </message>
    <message id="string.390">
        <source>ペンにコピー...</source>
        <translation>Copy to Pen...</translation>
    </message>
    <message id="string.391">
        <source>次のファイルのタグを読み取れなかったため、ファイル名をタイトルにしました</source>
        <translation>The tags of the following files could not be read, so their file names became their titles</translation>
    </message>
    <message id="string.392">
        <source>音声フォルダーの親フォルダーが見つかりません</source>
        <translation>The folder that holds the audio folders was not found</translation>
    </message>
    <message id="string.393">
        <source>%1: 空き番号 %2 件、取り込むファイル %3 件</source>
        <translation>%1: %2 free file numbers, %3 files to import</translation>
    </message>
    <message id="string.394">
        <source>音声ファイル</source>
        <translation>Audio files</translation>
    </message>
    <message id="string.395">
        <source>開けないか、音声の形式ではありません</source>
        <translation>cannot be opened, or is not audio</translation>
    </message>
    <message id="string.396">
        <source>音声が含まれていません</source>
        <translation>holds no audio</translation>
    </message>
    <message id="string.397">
        <source>音声が壊れています</source>
        <translation>the audio is damaged</translation>
    </message>
    <message id="string.398">
        <source>ファイルが途中で切れています</source>
        <translation>the file is cut short</translation>
    </message>
    <message id="string.399">
        <source>始めから終わりまで無音です</source>
        <translation>silent from start to end</translation>
    </message>
    <message id="string.400">
        <source>30分より長い音声です</source>
        <translation>longer than 30 minutes</translation>
    </message>
    <message id="string.401">
        <source>音が小さすぎて音量をそろえられません</source>
        <translation>too quiet to even out</translation>
    </message>
    <message id="string.402">
        <source>音声の変換に失敗しました</source>
        <translation>the audio could not be converted</translation>
    </message>
    <message id="string.403">
        <source>次の名前は命名規則 (D231300&lt;番号&gt;/DS&lt;番号&gt;.MP3) に沿っていないため、次のように読みました</source>
        <translation>The following names do not follow the naming scheme (D231300&lt;number&gt;/DS&lt;number&gt;.MP3) and were read as follows</translation>
    </message>
    <message id="string.404">
        <source>%1: DSで始まらないため除外しました</source>
        <translation>%1: left out, as it does not begin with DS</translation>
    </message>
    <message id="string.405">
        <source>%1: ファイル番号 %2 として読みました</source>
        <translation>%1: read as file number %2</translation>
    </message>
    <message id="string.406">
        <source>%1: フォルダー番号 %2 として読みました</source>
        <translation>%1: read as folder number %2</translation>
    </message>
    <message id="string.407">
        <source>%1 と %2 は同じドットコードになります</source>
        <translation>%1 and %2 give the same dot code</translation>
    </message>
    <message id="string.409">
        <source>空き番号 %1 件</source>
        <translation>%1 free file numbers</translation>
    </message>
    <message id="string.410">
        <source>ペンへのコピーに成功しました</source>
        <translation>The files were copied to the pen</translation>
    </message>
    <message id="string.411">
        <source>コピー先のフォルダーが見つかりません</source>
        <translation>The destination folder was not found</translation>
    </message>
    <message id="string.412">
        <source>コピー先の空き容量が足りないため、何もコピーしませんでした</source>
        <translation>Nothing was copied: the destination has too little free space</translation>
    </message>
    <message id="string.413">
        <source>必要な容量: %1 バイト、空き容量: %2 バイト</source>
        <translation>Needed: %1 bytes, free: %2 bytes</translation>
    </message>
    <message id="string.414">
        <source>次のファイルをコピーできませんでした</source>
        <translation>The following file could not be copied</translation>
    </message>
    <message id="string.415">
        <source>次のファイルはコピー後に読み返した内容が元と一致しませんでした</source>
        <translation>The following file did not read back as it was copied</translation>
    </message>
    <message id="string.416">
        <source>次のファイルを削除できませんでした</source>
        <translation>The following file could not be deleted</translation>
    </message>
    <message id="string.417">
        <source>ドライブを取り外せませんでした</source>
        <translation>The drive could not be ejected</translation>
    </message>
    <message id="string.418">
        <source>取り込んだ音声フォルダーのシートを作成しますか?</source>
        <translation>Make the sheet of the imported audio folder?</translation>
    </message>
    <message id="string.419">
        <source>ペンのドライブが見つかりません。ペンをつないでから、もう一度お試しください</source>
        <translation>No pen drive was found. Plug the pen in and try again</translation>
    </message>
    <message id="string.420">
        <source>フォルダーの音声ファイルの画像を作成しています</source>
        <translation>Making the images of the folder&apos;s audio files</translation>
    </message>
    <message id="string.421">
        <source>シートを作成しています</source>
        <translation>Making the sheet</translation>
    </message>
    <message id="string.422">
        <source>調整シートを作成しています</source>
        <translation>Making the calibration sheet</translation>
    </message>
    <message id="string.423">
        <source>アートに重ねて作成しています</source>
        <translation>Making the page over the art</translation>
    </message>
    <message id="string.424">
        <source>画像からドットコードを読み取っています</source>
        <translation>Reading the dot code from the image</translation>
    </message>
    <message id="string.425">
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message id="string.426">
        <source>設定ファイルを読み込めませんでした。このファイルは上書きしません</source>
        <translation>The settings file could not be read. It will not be overwritten</translation>
    </message>
    <message id="string.427">
        <source>次のフォルダーには音声フォルダー (D*) がないため、見出しだけのCSVファイルを出力しました</source>
        <translation>The following folder holds no audio folder (D*), so the CSV file holds the header alone</translation>
    </message>
    <message id="string.428">
        <source>次のドットコードはチェックサムが正しくありません</source>
        <translation>The checksum of the following dot code is wrong</translation>
    </message>
    <message id="string.429">
        <source>音声フォルダーを指定してください</source>
        <translation>Specify the audio folder</translation>
    </message>
    <message id="string.430">
        <source>次のファイルはすでにあり、内容が異なります。置き換えますか?</source>
        <translation>The following files exist and hold other content. Replace them?</translation>
    </message>
    <message id="string.431">
        <source>次のファイルはDotsmithが作成したファイルではないため、置き換えませんでした</source>
        <translation>The following files were not written by Dotsmith, so they were not replaced</translation>
    </message>
    <message id="string.432">
        <source>次のページは以前の出力の残りですが、Dotsmithが作成したファイルではないため残しました</source>
        <translation>The following pages are left from an earlier output but were not written by Dotsmith, so they were kept</translation>
    </message>
    <message id="string.433">
        <source>その他...</source>
        <translation>More...</translation>
    </message>
    <message id="string.434">
        <source>プリンタ設定の名前を変更しました</source>
        <translation>The printer profile was renamed</translation>
    </message>
    <message id="string.435">
        <source>次のプリンタ設定を削除しますか?</source>
        <translation>Delete the following printer profile?</translation>
    </message>
    <message id="string.436">
        <source>プリンタ設定を削除しました</source>
        <translation>The printer profile was deleted</translation>
    </message>
    <message id="string.437">
        <source>同じ名前のプリンタ設定がすでにあります</source>
        <translation>A printer profile of the same name already exists</translation>
    </message>
    <message id="string.438">
        <source>フォルダーを開く</source>
        <translation>Open Folder</translation>
    </message>
    <message id="string.439">
        <source>ページがA3より大きくなります</source>
        <translation>The page will be larger than A3</translation>
    </message>
    <message id="string.480">
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message id="string.481">
        <source>MP3ファイル</source>
        <translation>MP3 files</translation>
    </message>
    <message id="string.482">
        <source>画像ファイル</source>
        <translation>Image files</translation>
    </message>
    <message id="string.483">
        <source>CSVファイル</source>
        <translation>CSV files</translation>
    </message>
    <message id="string.485">
        <source>フォルダーに含まれるすべての音声のドットコードを作成する</source>
        <translation>Make the dot codes of all audio files in the folder</translation>
    </message>
    <message id="string.486">
        <source>指定できる範囲: %1～%2</source>
        <translation>Allowed range: %1 to %2</translation>
    </message>
    <message id="string.487">
        <source>指定できる範囲: %1以上</source>
        <translation>Allowed range: %1 or more</translation>
    </message>
    <message id="string.488">
        <source>解像度が100 DPI未満のため、指定できる値はありません</source>
        <translation>Below 100 DPI no value is allowed</translation>
    </message>
    <message id="string.489">
        <source>この解像度とドットサイズでは、どの情報ドットオフセットでも重なります</source>
        <translation>At this resolution and dot size every information dot offset touches the reference dots</translation>
    </message>
    <message id="string.490">
        <source>ペンが読み取れる範囲: 1～%1</source>
        <translation>Range the pen can read: 1 to %1</translation>
    </message>
    <message id="string.491">
        <source>… ほか %1 件</source>
        <translation>… and %1 more</translation>
    </message>
    <message id="string.492">
        <source>置き換えるには --overwrite を指定してください</source>
        <translation>To replace them, give --overwrite</translation>
    </message>
    <message id="string.493">
        <source>%1ファイル</source>
        <translation>%1 files</translation>
    </message>
    <message id="string.494">
        <source>・</source>
        <translation>/</translation>
    </message>
    <message id="dialog.102">
        <source>Kelpo用ドットコード作成プログラム</source>
        <translation>Dot Code Maker for Kelpo</translation>
    </message>
    <message id="dialog.102.1">
        <source>画像作成</source>
        <translation>Create Image</translation>
    </message>
    <message id="dialog.102.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message id="dialog.102.1505">
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message id="dialog.102.1023">
        <source>1×1</source>
        <translation>1×1</translation>
    </message>
    <message id="dialog.102.1024">
        <source>2×2</source>
        <translation>2×2</translation>
    </message>
    <message id="dialog.102.at.7.59">
        <source>ドットサイズ</source>
        <translation>Dot Size</translation>
    </message>
    <message id="dialog.102.1026">
        <source>外枠描画</source>
        <translation>Draw frame</translation>
    </message>
    <message id="dialog.102.1027">
        <source>コード番号描画</source>
        <translation>Draw number</translation>
    </message>
    <message id="dialog.102.1029">
        <source>チェックサム計算</source>
        <translation>Auto checksum</translation>
    </message>
    <message id="dialog.102.at.7.16">
        <source>出力フォルダー</source>
        <translation>Output folder</translation>
    </message>
    <message id="dialog.102.at.7.97">
        <source>キードットオフセット</source>
        <translation>Key dot offset</translation>
    </message>
    <message id="dialog.102.at.95.98">
        <source>ドット</source>
        <translation>dots</translation>
    </message>
    <message id="dialog.102.at.7.126">
        <source>情報ドットオフセット</source>
        <translation>Info dot offset</translation>
    </message>
    <message id="dialog.102.at.96.126">
        <source>ドット</source>
        <translation>dots</translation>
    </message>
    <message id="dialog.102.at.7.36">
        <source>出力コード数
(縦横個数)</source>
        <translation>Code count
(per side)</translation>
    </message>
    <message id="dialog.102.at.138.41">
        <source>情報ドットコード</source>
        <translation>Information Dot Code</translation>
    </message>
    <message id="dialog.102.at.197.20">
        <source>解像度</source>
        <translation>Res.</translation>
    </message>
    <message id="dialog.102.at.139.157">
        <source>ドットコード</source>
        <translation>Dot code</translation>
    </message>
    <message id="dialog.102.at.139.175">
        <source>BLEコード</source>
        <translation>BLE code</translation>
    </message>
    <message id="dialog.102.at.139.193">
        <source>音声ファイル</source>
        <translation>Audio file</translation>
    </message>
    <message id="dialog.102.3">
        <source>ファイル指定</source>
        <translation>Choose File</translation>
    </message>
    <message id="dialog.102.4">
        <source>CSV作成</source>
        <translation>Make CSV</translation>
    </message>
    <message id="dialog.102.5">
        <source>音声再生</source>
        <translation>Play Audio</translation>
    </message>
    <message id="dialog.102.at.18.195">
        <source>再生音量</source>
        <translation>Volume</translation>
    </message>
    <message id="dialog.102.1031">
        <source>音声ファイル名で出力</source>
        <translation>Name images after audio files</translation>
    </message>
    <message id="dialog.100">
        <source>バージョン情報 Norvix</source>
        <translation>About Norvix</translation>
    </message>
    <message id="dialog.140">
        <source>シート作成</source>
        <translation>Make Sheet</translation>
    </message>
    <message id="dialog.140.at.7.9">
        <source>出力ファイル</source>
        <translation>Output file</translation>
    </message>
    <message id="dialog.140.1164">
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message id="dialog.140.1151">
        <source>音声フォルダー</source>
        <translation>Audio folder</translation>
    </message>
    <message id="dialog.140.1506">
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message id="dialog.140.1153">
        <source>コード文字列</source>
        <translation>Code strings</translation>
    </message>
    <message id="dialog.140.at.7.66">
        <source>用紙</source>
        <translation>Paper</translation>
    </message>
    <message id="dialog.140.at.76.66">
        <source>a4、b5、letter、postcard など、または 幅x高さ (mm)</source>
        <translation>a4, b5, letter, postcard etc., or WxH (mm)</translation>
    </message>
    <message id="dialog.140.at.7.84">
        <source>余白</source>
        <translation>Edge</translation>
    </message>
    <message id="dialog.140.at.72.84">
        <source>辺</source>
        <translation>Side</translation>
    </message>
    <message id="dialog.140.at.130.84">
        <source>間隔</source>
        <translation>Gap</translation>
    </message>
    <message id="dialog.140.1450">
        <source>タイトルとコード</source>
        <translation>Title and code</translation>
    </message>
    <message id="dialog.140.1159">
        <source>音声ファイル名とコード</source>
        <translation>File name and code</translation>
    </message>
    <message id="dialog.140.1160">
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message id="dialog.140.1161">
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message id="dialog.140.at.7.100">
        <source>ラベル</source>
        <translation>Labels</translation>
    </message>
    <message id="dialog.140.1162">
        <source>外枠描画</source>
        <translation>Draw frame</translation>
    </message>
    <message id="dialog.140.1163">
        <source>コード番号描画</source>
        <translation>Draw number</translation>
    </message>
    <message id="dialog.140.at.150.136">
        <source>ラベルの高さ</source>
        <translation>Label height</translation>
    </message>
    <message id="dialog.140.1408">
        <source>印刷...</source>
        <translation>Print...</translation>
    </message>
    <message id="dialog.140.1">
        <source>シート作成</source>
        <translation>Make Sheet</translation>
    </message>
    <message id="dialog.140.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message id="dialog.150">
        <source>プリンタ調整</source>
        <translation>Printer Adjustment</translation>
    </message>
    <message id="dialog.150.at.7.9">
        <source>解像度</source>
        <translation>Res.</translation>
    </message>
    <message id="dialog.150.1307">
        <source>印刷...</source>
        <translation>Print...</translation>
    </message>
    <message id="dialog.150.1301">
        <source>調整シート作成...</source>
        <translation>Make Calibration Sheet...</translation>
    </message>
    <message id="dialog.150.at.7.27">
        <source>調整シートを実寸で印刷し、各パッチをペンで読んでください。
よく読めたパッチの名前(S2-K2-D3など)を入力し、プリンタ名を付けて保存します。
μmはドット・キードット・情報ドットの大きさです。</source>
        <translation>Print at actual size and read each patch with the pen.
Type a patch that reads well (S2-K2-D3...), name and save.
μm: sizes of dot, key dot and information dot.</translation>
    </message>
    <message id="dialog.150.at.7.60">
        <source>読めたパッチ</source>
        <translation>Patch that reads</translation>
    </message>
    <message id="dialog.150.at.7.78">
        <source>プリンタ名</source>
        <translation>Printer name</translation>
    </message>
    <message id="dialog.150.1304">
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message id="dialog.150.1305">
        <source>保存して適用</source>
        <translation>Save and Apply</translation>
    </message>
    <message id="dialog.150.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message id="dialog.190">
        <source>プリンタ設定</source>
        <translation>Printer Profiles</translation>
    </message>
    <message id="dialog.190.1501">
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message id="dialog.190.1504">
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message id="dialog.190.at.7.115">
        <source>新しい名前</source>
        <translation>New name</translation>
    </message>
    <message id="dialog.190.1503">
        <source>名前の変更</source>
        <translation>Rename</translation>
    </message>
    <message id="dialog.190.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message id="dialog.180">
        <source>音声取り込み</source>
        <translation>Import Audio</translation>
    </message>
    <message id="dialog.180.at.7.9">
        <source>音声フォルダーの親</source>
        <translation>Sound root</translation>
    </message>
    <message id="dialog.180.at.7.27">
        <source>フォルダー番号</source>
        <translation>Folder number</translation>
    </message>
    <message id="dialog.180.1454">
        <source>ファイル	タイトル</source>
        <translation>File	Title</translation>
    </message>
    <message id="dialog.180.1455">
        <source>ファイル追加...</source>
        <translation>Add File...</translation>
    </message>
    <message id="dialog.180.1456">
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message id="dialog.180.1457">
        <source>音量をそろえる</source>
        <translation>Even out loudness</translation>
    </message>
    <message id="dialog.180.1459">
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message id="dialog.180.1">
        <source>取り込み</source>
        <translation>Import</translation>
    </message>
    <message id="dialog.180.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message id="dialog.170">
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message id="dialog.170.1409">
        <source>PDFファイル</source>
        <translation>PDF File</translation>
    </message>
    <message id="dialog.170.1410">
        <source>プリンタ</source>
        <translation>Printer</translation>
    </message>
    <message id="dialog.170.1411">
        <source>部数</source>
        <translation>Copies</translation>
    </message>
    <message id="dialog.170.at.7.64">
        <source>プリンタにできること</source>
        <translation>What the Printer Offers</translation>
    </message>
    <message id="dialog.170.at.7.126">
        <source>印刷の設定</source>
        <translation>Print Settings</translation>
    </message>
    <message id="dialog.170.1407">
        <source>確認</source>
        <translation>Check</translation>
    </message>
    <message id="dialog.170.1406">
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message id="dialog.170.2">
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
