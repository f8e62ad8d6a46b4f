/*
 * Holds the tables and the one parser behind the advanced page: a static list of its check boxes,
 * a name-to-tooltip lookup for its other controls, and the reader of the drop date range's day
 * count. Each list entry ties a name to a label, a SettingsBlock field reached through a member
 * pointer, an inverted flag and a tooltip. The page can therefore read and write each box's field
 * generically, and find controls by the same names its box, field and list accessors take.
 */
#include "shell/advanced_page_controls.h"

#include <cstring>

namespace kartevo {

// The vector is built on the first call and kept for the program's life, so the returned reference
// and the label and tooltip pointers stay valid. Only txtLineBreaks has inverted set; every other
// box is ticked when its field is non-zero.
const std::vector<AdvancedPageBox>& advancedPageBoxes() {
    using S = SettingsBlock;
    static const std::vector<AdvancedPageBox> boxes = {
        {"omitVolumeName", u"ﾀｰｹﾞｯﾄﾌｫﾙﾀﾞ出力でVolume名出力しない", &S::omitVolumeName, false,
         u"Volume名をターゲットフォルダの後ろに付けません。"},
        {"omitFolderName", u"ﾀｰｹﾞｯﾄﾌｫﾙﾀﾞ出力でﾌｫﾙﾀﾞ名を出力しない", &S::omitFolderName, false,
         u"フォルダ名をターゲットフォルダの後ろに付けません。"},
        {"forceConfirmOnStart", u"起動時に強制的に上書確認にチェックを入れる",
         &S::forceConfirmOnStart, false, u"起動時に強制的に上書き確認にチェックをいれます。"},
        {"translucentWindow", u"Windowを半透明にする(次回起動時から有効)(Windows2000以降のみ)",
         &S::translucentWindow, false, u"Windowを半透明にします。"},
        {"notTopmost", u"常に手前表示をやめる(次回起動時から有効)", &S::notTopmost, false,
         u"Windowと常に手前表示を通常表示に変更します。"},
        {"hideTargetFolderLabel", u"「ターゲットフォルダ」を表示しない", &S::hideTargetFolderLabel,
         false, u"「ターゲットフォルダ」を出力結果に出力しない。"},
        {"hideFileNameHeader", u"「ﾌｧｲﾙ名」を非表示", &S::hideFileNameHeader, false,
         u"「ファイル名」の行を出力結果に出力しない。"},
        {"hideTotalCount", u"「総ﾌｧｲﾙ数」を非表示", &S::hideTotalCount, false,
         u"「総ファイル数」を出力結果に出力しない。"},
        {"renameTargetFolder", u"ターゲットフォルダ名変更", &S::renameTargetFolder, false,
         u"「ターゲットフォルダ」を編集"},
        {"includeIntermediateFolders", u"ﾀｰｹﾞｯﾄﾌｫﾙﾀﾞのフォルダ名を含む(中間表示)",
         &S::includeIntermediateFolders, false,
         u"ターゲットフォルダのフォルダ名を含む(中間フォルダ表示)\n例)\nC\\abc\\def\\ghi "
         u"にてdefのフォルダをドロップする\n　↓\ndef\\ghi が表示される"},
        {"csvFolderAndName", u"(CSV) フォルダ名とファイル名を出力", &S::csvFolderAndName, false,
         u"UNICODE版ではこの機能は使いません"},
        {"treeIndent", u"字下げ形式(ツリーもどき)で出力", &S::treeIndent, false,
         u"字下げ形式で出力(html,txtのみ)\nhtmlでは字下げのみ。\ntxtでは線が書かれます。"
         u"「ターゲットフォルダ」を表示しないにチェックした方がスマートな出力となります。\n"
         u"そのためツリーではなく「ツリーもどき」と命名しました。"},
        {"includeEmptyFolders", u"ファイルの1つもないフォルダも出力", &S::includeEmptyFolders,
         false, u"ファイルが存在しないフォルダも出力します。"},
        {"completeRootName", u"相対出力時にルート名を補完する", &S::completeRootName, false,
         u"フォルダ名相対出力時にルートフォルダ名を補完表示します。"},
        {"charFilterEnabled", u"文字フィルタ 該当文字を", &S::charFilterEnabled, false,
         u"下記内容の文字列を含むファイル名を出力するかしないか設定します。"},
        {"txtLineBreaks", u"txt出力にて改行を入れる", &S::txtLineBreaks, true,
         u"テキスト出力のみ\n改行コードをいれる。\n"
         u"改行コードを入れないとメモ帳などでは非常に見づらくなります。"},
        {"txtBrTags", u"txt出力にて<br>を入れる", &S::txtBrTags, false,
         u"テキスト出力のみ\n<BR>"
         u"タグを改行の場所に入れる。\nhtmlの一部として使うときなどに使用します。"},
        {"dropDateRangeEnabled", u"D&&D時の日時範囲を有効", &S::dropDateRangeEnabled, false,
         u"アイコンへD＆Dした時の日付範囲の処理\nD＆Dした日からテキストボックスで指定した日前までの"
         u"\n"
         u"日付範囲を出力"},
        {"expandArchives", u"LHA,ZIP,RAR,CAB,TAR,GCA,ARJ,BGA,7Zファイル内を展開して表示する",
         &S::expandArchives, false,
         u"圧縮ファイルの中身を表示する\n対応アーカイブ：.lzh .zip .rar .cab .tar(bz2,gz) .gca "
         u".arj .bga(gza,bza), .7z\n圧縮ファイル内にzipなどが存在した場合は\n無視されます。"},
        {"capacityEnabled", u"空き、総容量項目を", &S::capacityEnabled, false,
         u"D＆Dしたドライブの空き容量と総容量を出力します。"},
        {"resolveShortcuts", u"ショートカットアイコン内情報を獲得する", &S::resolveShortcuts, false,
         u"ショートカットアイコンを処理するとき、指している先のフォルダまたはファイルを処理する。"},
        {"saveToClipboard", u"クリップボードへ保存する", &S::saveToClipboard, false,
         u"クリップボードへリスト結果を格納します\nファイル数が多くなるとWindowsの仕様上"
         u"クリップボードへの書き出しに時間が掛かりますので注意してください"},
    };
    return boxes;
}

// This is a linear strcmp search over a small static table. A name that is not listed gets an
// empty string rather than null, so the result can go straight into a string conversion.
const char16_t* advancedPageTooltip(const char* name) {
    static const struct {
        const char* name;
        const char16_t* tip;
    } tips[] = {
        {"targetFolderName", u"編集内容"},
        {"charFilterText",
         u"文字列を複数設定するときは / "
         u"にて区切ってください。\n例：\n　.cpp/.h\n　.mp3/.wav/.avi\nなど"},
        {"charFilterMode", u"該当文字列を含むものを出力するか、含むものを出力しないかの設定です。"},
        {"capacityPosition",
         u"リスト出力するファイルの先頭(上段)か最後(下段)、どちらに出力するか選択します。"},
        {"totalCountPosition",
         u"総ファイル数の出力位置を先頭(上段)か最後(下段)、どちらに出力するか選択します。"},
        {"dropDateRangeDays",
         u"アイコンへD＆Dをした日よりここで指定した日までの間の範囲を指定する\n0～100日まで指定可"
         u"能"},
    };
    for (const auto& t : tips)
        if (std::strcmp(t.name, name) == 0) return t.tip;
    return u"";
}

// Text after the digits is ignored, so " 42abc" reads as 42 and an empty or blank text reads as 0.
int32_t readDropRangeDays(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    // The sign is consumed here. A minus makes the result 0 whatever digits follow, so "-5" gives
    // 0, while "+5" gives 5.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping once the value passes the limit keeps it at most 100*10+9, so a long run of
        // digits cannot overflow. For "999" the value goes 9, 99, 999 and then stops.
        if (value > kMaxDropRangeDays) break;  // the limit is reached; more digits change nothing
    }
    if (negative) return 0;
    // Values above the limit are clamped, so "999" returns 100.
    return static_cast<int32_t>(value > kMaxDropRangeDays ? kMaxDropRangeDays : value);
}

}  // namespace kartevo
