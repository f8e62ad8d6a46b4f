/*
 * Holds the basic page's tables: each check box's name, label, SettingsBlock member pointer, write
 * time and tooltip, plus the tooltips of the page's sort buttons, fields, date and time controls,
 * now buttons and output-kind list. BasicPage creates one box per row, consults the write time on
 * each click and in collect, and looks other tooltips up by object name.
 */
#include "shell/basic_page_controls.h"

#include <cstring>

namespace kartevo {

// This returns a reference to a function-local static, so the rows boxInfo hands out stay valid
// for the program's life.
const std::vector<BasicPageBox>& basicPageBoxes() {
    using S = SettingsBlock;
    // Now marks AtOnce boxes, written on every click; Later marks Collect boxes, written only when
    // the page is collected.
    constexpr auto Now = WriteTime::AtOnce;
    constexpr auto Later = WriteTime::Collect;
    // The vector is built on the first call. Row order sets only creation order, since the page
    // places each box by name. sortIncludesDroppedFiles is absent because it has no record field.
    static const std::vector<BasicPageBox> boxes = {
        {"appendToFile", u"出力ファイルへの追記を行う", &S::appendToFile, Later,
         u"出力ファイルに追記します。"},
        {"confirmOverwrite", u"上書確認の確認メッセージの表示", &S::confirmOverwrite, Later,
         u"出力ファイルを出す時に上書き確認をするかどうかです。"},
        {"writeTargetFolder", u"ターゲットフォルダの出力", &S::writeTargetFolder, Later,
         u"ヘッダ部分(ファイル名、サイズByteと----まで)を出力する場合チェックします。"},
        {"computeMd5", u"MD5値を調べる", &S::computeMd5, Later, u"MD5値を出力します。"},
        {"mergeWithPrevious", u"同一化", &S::mergeWithPrevious, Later,
         u"最後の(----)を削除し新しいリストを追記します。\n"
         u"自動的に追記機能とヘッダ削除はチェックされた状態になります。"},
        {"writeDate", u"日付出力", &S::writeDate, Later, u"日付も出力します。"},
        {"namesOnly", u"ファイル名のみ", &S::namesOnly, Now,
         u"ファイル名のみ出力する(ファイルサイズや日付を出力しない)。"},
        {"includeHidden", u"隠しファイル属性のファイルも出力する", &S::includeHidden, Later,
         u"隠し属性ファイルもリスト出力します。"},
        {"recurseToDepth", u"フォルダドロップ時\"検索階層\"まで処理する", &S::recurseToDepth, Later,
         u"フォルダドロップ時にその中のフォルダ階層もすべてリスト化する。"},
        {"perFolderTotals", u"フォルダごとにもサイズ出力", &S::perFolderTotals, Later,
         u"フォルダ別にもファイル数とファイルサイズを出力する。"},
        {"sizeInKB", u"KB表示", &S::sizeInKB, Now, u"KByte表示を行う(小数点以下2桁)"},
        {"sizeInMB", u"MB表示", &S::sizeInMB, Now, u"MByte表示を行う(小数点以下3桁)"},
        {"sizeAuto", u"自動(K,M.G.T)", &S::sizeAuto, Now,
         u"自動的にB,KB,MB表示を分ける\n"
         u"(ほとんど無いとは思いますがGB,TB表示もこちらでは行います)"},
        {"htmlLinks", u"html時にファイル名にリンクを張る", &S::htmlLinks, Now,
         u"htmlファイル形式で出力したときにハイパーリンクを張るようにする。"},
        {"relativePaths", u"ﾀｰｹﾞｯﾄﾌｫﾙﾀﾞ,リンクを相対で出力", &S::relativePaths, Now,
         u"ターゲットフォルダを相対パスで出力する。"},
        {"openAfterSave", u"保存後ファイルを開く", &S::openAfterSave, Now,
         u"保存後にメモ帳によりそのファイルを開く。"},
        {"preferLastExtension", u"保存時前回保存した拡張子のみ優先表示させる",
         &S::preferLastExtension, Later,
         u"リスト保存時に前回保存した拡張子に合わせたフィルタを使用する\r\n"
         u"例)前回htmlで保存したら保存時にhtmlファイルのみフィルタ表示されるようになる"},
        {"nameWidthEnabled", u"追記出力ファイル名の桁数(txt)", &S::nameWidthEnabled, Now,
         u"ファイル名数の表示桁数を指定する。\n追記時の日付表示位置直前までの文字数を指定します。"},
        {"padWithTabs", u"上記桁数設定をタブで行う", &S::padWithTabs, Now,
         u"スペースをタブに変換するか指定する。"},
        {"tabWidth8", u"8桁", &S::tabWidth8, Now,
         u"タブをスペース4つの時はチェック外し、8つの時はチェック入れる。"},
        {"lineWidthEnabled", u"一行表示桁数長の指定", &S::lineWidthEnabled, Later,
         u"指定文字数の文字を最高文字数とし\nその中でファイル名の折り返し表示を行います\n"
         u"(txt表示／通常表示モードのみ)"},
        {"sortDescending", u"降順", &S::sortDescending, Later,
         u"フォルダ内のファイルを降順でソートします。"},
        {"ignoreFolderHierarchy", u"フォルダ階層無視", &S::ignoreFolderHierarchy, Now,
         u"フォルダドロップしたフォルダ内でフォルダ階層別にソートせずフォルダ全体でソートする。"},
        {"dateRangeEnabled", u"有効", &S::dateRangeEnabled, Now, u"日付範囲設定を有効にします。"},
    };
    return boxes;
}

// The keys are object names, which for the sort and now buttons name no record field.
const char16_t* basicPageTooltip(const char* name) {
    static const struct {
        const char* name;
        const char16_t* text;
    } tips[] = {
        {"sortName", u"フォルダ内のファイルをファイル名順でソートします。"},
        {"sortSize", u"フォルダ内のファイルをファイルサイズ順でソートします。"},
        {"sortDate", u"フォルダ内のファイルを日付順でソートします。"},
        {"sortExtension", u"フォルダ内のファイルを拡張子順でソートします。"},
        {"sortExplorer",
         u"フォルダ内のファイルをエクスプローラ互換形式のファイル名順でソートします\n\n"
         u"一部完全にはソートされないことがある可能性があります。\n"
         u"あくまで互換性を持たせたソートになりますのでご了承ください。"},
        {"sortIncludesDroppedFiles",
         u"ファイルドロップも含めてソートする。\n(フォルダを一つもドロップしない場合は\n"
         u" ファイルのみでソートがかかります)"},
        {"nameWidth",
         u"ファイル名の表示桁数を指定。\n追記時に文字数を揃えるための数字です。\n"
         u"「ファイル名長の表示桁数」と同時には使えません。"},
        {"htmlBackColor", u"html時バックカラー設定。空欄でデフォルト色仕様(黒)"},
        {"lineWidth",
         u"1行の表示桁数指定\n指定した桁数で折り返し表示を行います。\n\n"
         u"ファイルサイズにて＋20文字\n圧縮ファイル展開で更に＋8文字\n日付表示で＋28文字\n"
         u"必要となりますので逆算してください。"},
        {"wildcard",
         u"ワイルドカードを指定することによりフォルダ内の目的のファイルだけKartevoします。\n\n"
         u"MS-DOS形式のワイルドカードなので、*と?が使えます。\n"
         u" *:0文字以上のなんらかの文字が入る\n ?:1文字のなんらかの文字が入る"},
        {"searchDepth", u"指定した階層までKartevoします。\n1～127までの階層指定。\n-1で全階層"},
        {"rangeStartDate", u"時間範囲開始日付を設定します。"},
        {"rangeStartTime", u"時間範囲開始時間を設定します。"},
        {"rangeEndDate", u"時間範囲終了日付を設定します。"},
        {"rangeEndTime", u"時間範囲終了時間を設定します。"},
        {"rangeStartNow", u"開始時間を現在の日付に設定します"},
        {"rangeEndNow", u"終了時間を現在の日付に設定します"},
        {"outputKindIndex",
         u"出力する形態を設定します。（現在txt,csv出力のみ)\n"
         u"ツリー機能を使う場合は通常にしてお使いください。"},
    };
    // This is a linear strcmp search. Names not listed, including every box name, get an empty
    // string; box tooltips come from the box table instead.
    for (const auto& tip : tips)
        if (std::strcmp(tip.name, name) == 0) return tip.text;
    return u"";
}

}  // namespace kartevo
