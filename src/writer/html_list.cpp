/*
 * Writes the collected list as an HTML table. `HtmlListWriter::write` either starts a new page or
 * reopens an existing one positioned at its "</body>". It then builds the row cell template in
 * `buildRowCells` and writes total and capacity rows. Entries are walked in blocks of equal folder
 * text: each block gets a folder row spanning all columns, an optional heading, file rows and
 * optional block totals. `cells` fills the template built by `buildRowCells`, so that must run
 * before any row. `fillLinkTemplate` expands the user's link pattern for file names.
 */
#include "writer/html_list.h"

#include <cstdio>
#include <vector>

#include "collect/size_text.h"
#include "platform/local_time.h"
#include "platform/utf.h"
#include "writer/html_text.h"
#include "writer/list_texts.h"
#include "writer/tree_prefix.h"

namespace kartevo {

namespace {

constexpr std::u16string_view kDefaultHead =
    u"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
    u"<title>Kartevo出力結果</title></head>";
constexpr std::u16string_view kTable =
    u"<table border=\"1\" bgcolor=\"#FFFFFF\" bordercolordark=\"#808080\" "
    u"bordercolorlight=\"#C0C0C0\">";

// Cuts at the last dot, so "a.b.txt" gives "a.b". A name with no dot gives an empty string, not
// the name.
std::u16string withoutEnding(std::u16string_view text) {
    const size_t dot = text.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string()
                                            : std::u16string(text.substr(0, dot));
}

void reportHtmlWriteFailure(Interaction& ui) {
    ui.showMessage(
        u"ファイルの生成または書き出しに失敗しました。\n"
        u"まだ作成していないファイルに対し追記処理を行おうとした場合は最初は追記なしで出力してくだ"
        u"さい\n"
        u"ファイルが他のアプリケーションによって使われていないか確認してください。\n"
        u"または隠し属性や読み込み属性になっていないことも確認してください。",
        u"Kartevo書き出しエラー", MessageIcon::Error);
}

// One column of the row template: the opening tag with attributes, and the text that closes the
// cell. The closing text is "Byte</td>" for the size column.
struct Cell {
    std::u16string open;
    std::u16string_view close;
};

class HtmlListWriter {
  public:
    HtmlListWriter(WriterContext& c, ListOutput& out)
        : c_(c), s_(c.settings), job_(c.job), out_(out), tree_(c.job) {}

    WriteResult write(const std::string& path);

  private:
    void line(std::u16string_view text) {
        out_.write(text);
        out_.write(u"\r\n");
    }
    void buildRowCells();
    // The cells of one row, filled from the left; missing values give empty cells.
    const std::u16string& cells(std::initializer_list<std::u16string_view> values);
    void row(std::initializer_list<std::u16string_view> values) {
        line(u"<tr>");
        line(cells(values));
        line(u"</tr>");
    }
    std::u16string treePrefix(int levels, size_t index) {
        std::u16string prefix;
        if (s_.treeIndent)
            tree_.append(prefix, levels, TreePiece::Item, TreeStyle::Spaces, index, true);
        return prefix;
    }
    std::u16string sizeText(uint64_t value) const { return FormatSize(value, SizeOptions::of(s_)); }
    bool positionForAppend();
    void capacityRows();
    std::u16string folderCell(size_t index);
    std::u16string nameCell(size_t index);

    WriterContext& c_;
    const SettingsBlock& s_;
    ListJob& job_;
    // The count and size of the files of the block being written.
    int32_t folderFileCount_ = 0;
    uint64_t folderSize_ = 0;
    ListOutput& out_;
    TreePrefix tree_;
    std::vector<Cell> rowCells_;
    std::u16string cells_;  // the cells of the row being written
    int columnSet_ = 0;
};

// `columnSet_` encodes the optional columns: 1 for date, 2 for MD5, 3 for both; `folderCell` uses
// it for its span. With names only, the template has just the name cell.
void HtmlListWriter::buildRowCells() {
    columnSet_ = (s_.writeDate ? 1 : 0) + (s_.computeMd5 ? 2 : 0);
    const std::u16string attributes =
        s_.htmlFileTdEnabled ? u" " + std::u16string(fieldText(s_.htmlFileTd)) : std::u16string();
    rowCells_.clear();
    rowCells_.push_back({u"<td" + attributes + u">", u"</td>"});
    if (s_.namesOnly) return;
    rowCells_.push_back({u"<td" + attributes + u" align=right>", u"Byte</td>"});
    if (s_.writeDate) rowCells_.push_back({u"<td" + attributes + u">", u"</td>"});
    if (s_.computeMd5) rowCells_.push_back({u"<td" + attributes + u">", u"</td>"});
}

// Values past the template are dropped and missing ones give empty cells. The returned reference
// is `cells_`, which the next call overwrites.
const std::u16string& HtmlListWriter::cells(std::initializer_list<std::u16string_view> values) {
    std::u16string& text = cells_;
    text.clear();
    auto value = values.begin();
    for (const Cell& cell : rowCells_) {
        text += cell.open;
        if (value != values.end()) text += *value++;
        text += cell.close;
    }
    return text;
}

// Appending continues a page at its "</body>" (found in its last 1000 bytes, any letter
// case), so the new table follows the old one. A page without one is continued at its end
// rather than overwritten.
bool HtmlListWriter::positionForAppend() {
    // A negative length is a failure. Otherwise up to the last 1000 bytes are read and searched
    // for the tag.
    const int64_t length = out_.length();
    if (length < 0) return false;
    const int64_t start = length > 1000 ? length - 1000 : 0;
    std::string tail(static_cast<size_t>(length - start), '\0');
    if (!tail.empty() && !out_.readAt(start, tail.data(), tail.size())) return false;
    // `i + 7 <= size` guarantees the six characters after '<' exist. Only ASCII capitals are
    // lowered, and the first match in the tail is used.
    for (size_t i = 0; i + 7 <= tail.size(); ++i) {
        if (tail[i] != '<') continue;
        std::string tag = tail.substr(i + 1, 6);
        for (auto& ch : tag) ch = static_cast<char>((ch >= 'A' && ch <= 'Z') ? ch + 32 : ch);
        // Seeking to the '<' makes the new table overwrite the old closing tags. `write` then cuts
        // off whatever of the old page remains past its own end.
        if (tag == "/body>") return out_.seek(start + static_cast<int64_t>(i));
    }
    return out_.seek(length);
}

void HtmlListWriter::capacityRows() {
    const Capacity capacity = c_.volumes.capacity(job_.capacityDrive).value_or(Capacity{});
    const std::u16string free = sizeText(capacity.freeBytes);
    const std::u16string total = sizeText(capacity.totalBytes);
    row({u"空き容量", free});
    row({u"総容量", total});
}

std::u16string HtmlListWriter::folderCell(size_t index) {
    const ListEntry& e = job_.entries[index];
    // The span equals the row's cell count: 2 with no optional column, 3 with date or MD5, and 4
    // with both.
    const int span = 2 + ((columnSet_ == 1 || columnSet_ == 2) ? 1 : 0) + (columnSet_ == 3 ? 2 : 0);
    const std::u16string attributes =
        s_.htmlFolderTdEnabled ? std::u16string(fieldText(s_.htmlFolderTd)) : u"bgcolor=#00FF00";
    std::u16string text =
        u"<td colspan=\"" + utf8ToUtf16(std::to_string(span)) + u"\" " + attributes + u">";
    // Folder cells are indented at 2·depth−2 and names at 2·depth−1, so a file sits one step
    // deeper than its folder.
    text += treePrefix(2 * e.depth - 2, index);
    if (s_.renameTargetFolder)
        text += fieldText(s_.targetFolderName);
    else if (!s_.hideTargetFolderLabel)
        text += u"ターゲットフォルダ：";
    text += escapeHtml(job_.folderText(e));
    text += u"</td>";
    return text;
}

std::u16string HtmlListWriter::nameCell(size_t index) {
    const ListEntry& e = job_.entries[index];
    std::u16string text;
    if (s_.htmlLinkEnabled) {
        // A link template replaces the whole name, so the fixed name width does not apply to it.
        text = fillLinkTemplate(fieldText(s_.htmlLink), job_.linkPath(e), e.name, e.title, index);
    } else {
        // A fixed name width cuts the visible name, never the markup around it.
        std::u16string_view shown = e.name;
        // The cut is made on the raw name before escaping, so an entity such as "&amp;" is never
        // split.
        if (s_.nameWidthEnabled && job_.nameColumnWidth >= 0 &&
            shown.size() > static_cast<size_t>(job_.nameColumnWidth))
            shown = shown.substr(0, static_cast<size_t>(job_.nameColumnWidth));
        if (s_.htmlLinks)
            text = u"<a href=\"" + urlEncodePath(job_.linkPath(e)) + u"\">" + escapeHtml(shown) +
                   u"</a>";
        else
            text = escapeHtml(shown);
    }
    return treePrefix(2 * e.depth - 1, index) + text;
}

WriteResult HtmlListWriter::write(const std::string& path) {
    // Merging continues the page as appending does; the page is never overwritten from its start.
    const bool appending = (s_.appendToFile || s_.mergeWithPrevious) != 0;
    if (!out_.open(path,
                   appending ? ListOutput::OpenMode::Existing : ListOutput::OpenMode::Create) ||
        (appending && !positionForAppend())) {
        reportHtmlWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    // This is set before any text is written, so every line of this run goes out the same way.
    out_.ansiWithReferences = true;
    buildRowCells();
    // A new page gets the html, head and body tags. An appended run adds only its table to the
    // existing body.
    if (!appending) {
        line(u"<html>");
        line(s_.htmlHeaderEnabled ? fieldText(s_.htmlHeader) : kDefaultHead);
        if (s_.htmlBodyEnabled) {
            line(fieldText(s_.htmlBody));
        } else {
            // The override color wins. Otherwise the low 24 bits print as six hex digits, so
            // 0xFF8000 gives "ff8000".
            std::u16string color(c_.backColorOverride);
            if (color.empty()) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%06x",
                              static_cast<unsigned>(s_.htmlBackColor) & 0xFFFFFFu);
                color = utf8ToUtf16(hex);
            }
            line(u"<body bgcolor=\"#" + color + u"\">");
        }
    }
    line(kTable);
    const std::u16string countText = totalCountText(job_);
    const std::u16string totalSize = totalSizeText(job_, s_);
    if (!s_.hideTotalCount && s_.totalAtTop()) row({countText, totalSize});
    if (job_.capacityRequested && !s_.namesOnly && s_.capacityAtTop()) capacityRows();

    bool started = false;
    std::u16string_view currentFolder;
    std::u16string date;
    for (size_t i = 0; i < job_.entries.size(); ++i) {
        const ListEntry& e = job_.entries[i];
        const std::u16string_view folder = job_.folderText(e);
        const bool newBlock = folder != currentFolder || !started;
        // Within a block, a nameless entry writes nothing. At a block start it still produces the
        // folder row.
        if (!newBlock && e.name.empty()) continue;  // a line without a file adds nothing
        // The row is opened before the block case is known. A pending block total fills this row
        // first, which is then closed and reopened for the folder cell.
        line(u"<tr>");
        if (newBlock) {
            started = true;
            // The test is `i > 0` rather than `started`, so the first block never gets a total
            // before it.
            if (i > 0 && s_.perFolderTotals) {
                const std::u16string size = sizeText(folderSize_);
                line(cells({folderCountText(folderFileCount_), size}));
                line(u"</tr>");
                line(u"<tr>");
                folderFileCount_ = 0;
                folderSize_ = 0;
            }
            line(folderCell(i));
            line(u"</tr>");
            if (!s_.hideFileNameHeader) {
                const std::u16string name = treePrefix(2 * e.depth - 2, i) + u"ファイル名";
                if (s_.writeDate)
                    row({name, u"サイズ", u"日付", u"MD5"});
                else
                    row({name, u"サイズ", u"MD5"});
            }
            // A nameless block-start entry leaves the folder row and heading with no file row, and
            // does not reopen a row.
            if (e.name.empty()) {
                currentFolder = folder;
                continue;
            }
            // Reopens a row for the block's first file, since the folder row was closed above.
            line(u"<tr>");
        }
        currentFolder = folder;
        date.clear();
        if (e.date != ListEntry::kNoDate) appendDateText(date, e.date);
        const std::u16string name = nameCell(i);
        const std::u16string size = escapeHtml(e.sizeText);
        const std::u16string md5 = escapeHtml(e.md5);
        // Without a date only three values are passed. The MD5 value lands in the template's MD5
        // cell when that cell exists, and is dropped otherwise.
        if (s_.writeDate)
            line(cells({name, size, date, md5}));
        else
            line(cells({name, size, md5}));
        line(u"</tr>");
        folderFileCount_ += 1;
        folderSize_ += static_cast<uint64_t>(e.size);
    }
    // The last block's total is indented from the depth of the last entry; an empty list gets no
    // prefix.
    if (s_.perFolderTotals) {
        std::u16string text;
        if (!job_.entries.empty())
            text = treePrefix(2 * job_.entries.back().depth - 2, job_.entries.size() - 1);
        text += u"ファイル数" + utf8ToUtf16(std::to_string(folderFileCount_)) + u" 個";
        const std::u16string size = sizeText(folderSize_);
        row({text, size});
        folderFileCount_ = 0;
        folderSize_ = 0;
    }
    if (!s_.hideTotalCount && !s_.totalAtTop()) row({countText, totalSize});
    if (job_.capacityRequested && !s_.namesOnly && s_.capacityAtBottom()) capacityRows();
    line(u"</table></body></html>");
    // After appending, the old page's bytes past the new end are removed, so only the new closing
    // tags remain.
    if (appending) out_.truncate(out_.position());
    if (!out_.close()) {
        reportHtmlWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

}  // namespace

// Expands %1 to %6 in the pattern: %1 is the URL-encoded path and %2 the escaped name. %3 is the
// title, or the name if there is none. %4 and %5 are %1 and %2 with the ending removed, and %6 is
// the entry index. Any other '%', including a trailing one, is copied unchanged.
std::u16string fillLinkTemplate(std::u16string_view pattern, std::u16string_view linkPath,
                                std::u16string_view name, std::u16string_view title, size_t index) {
    std::u16string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
        if (pattern[i] != u'%' || next < u'1' || next > u'6') {
            out.push_back(pattern[i]);
            continue;
        }
        switch (next) {
            case u'1':
                out += urlEncodePath(linkPath);
                break;
            case u'2':
                out += escapeHtml(name);
                break;
            case u'3':
                out += escapeHtml(title.empty() ? name : title);
                break;
            case u'4':
                out += urlEncodePath(withoutEnding(linkPath));
                break;
            case u'5':
                out += escapeHtml(withoutEnding(name));
                break;
            case u'6':
                out += utf8ToUtf16(std::to_string(index));
                break;
        }
        // Skips the digit after '%', so "%1x" emits the encoded path followed by "x".
        ++i;
    }
    return out;
}

WriteResult WriteHtmlList(WriterContext& context, ListOutput& output, const std::string& path) {
    return HtmlListWriter(context, output).write(path);
}

}  // namespace kartevo
