/*
 * Writes the text list. TextListWriter::write first sets the widths, patterns, rule and line end
 * in computeLayout, then opens the output new or existing and either writes a byte-order mark or
 * positions itself for appending or merging. It writes the top rule, total and capacity lines,
 * then walks the entries in order. Whenever the folder text changes it writes a folder heading, a
 * file-name heading and the previous block's total. It ends with the closing rule, totals and
 * capacity. folderFileCount_ and folderSize_ gather each block until writeFolderTotal resets them,
 * and line_, scratch_ and shown_ are buffers that the line writers share.
 */
#include "writer/text_list.h"

#include <algorithm>
#include <optional>

#include "collect/size_text.h"
#include "platform/code_page.h"
#include "platform/local_time.h"
#include "platform/utf.h"
#include "writer/list_texts.h"
#include "writer/shown_text.h"
#include "writer/text_layout.h"
#include "writer/tree_prefix.h"

namespace kartevo {

namespace {

// Widths taken from the settings are held to this, so that an edited settings file cannot
// make every line gigabytes long.
constexpr int kMaxSettingWidth = 4096;

// Example: a stored width of 100000 becomes 4096, and a width below `low` becomes `low`.
int clampWidth(int32_t value, int low) {
    return std::clamp<int>(value, low, kMaxSettingWidth);
}

// In writeLine, the kind decides whether spaces on tab stops become tabs and whether trailing
// whitespace is cut.
enum class LineKind {
    EntabTrim,  // folder headings, the file-name heading, file lines of mode 0
    Entab,      // totals, capacity, rule lines, file lines of mode 2
    AsIs,       // folder lines of mode 1
};

class TextListWriter {
  public:
    TextListWriter(WriterContext& c, ListOutput& out)
        : c_(c), s_(c.settings), job_(c.job), out_(out), tree_(c.job) {}

    WriteResult write(const std::string& path);

  private:
    void computeLayout();
    bool positionForAddition(const std::string& path);
    void writeLine(std::u16string_view text, LineKind kind);
    void writeRule() { writeLine(rule_, LineKind::Entab); }
    void prefix(std::u16string& out, int levels, TreePiece piece, size_t index, bool firstPiece);
    // A count text with a size in the size column (the count alone with namesOnly).
    void writeCountLine(std::u16string_view count, uint64_t size);
    void writeTotalLine();
    void writeCapacityLines();
    // The total of the block before entry `index` (TreePiece::Through), or of the last block
    // (TreePiece::ClosingTotal).
    void writeFolderTotal(std::optional<size_t> index, TreePiece piece);
    void writeFolderHeading(size_t index);
    void writeFileNameHeading(size_t index);
    void writeFileLine(size_t index);
    void composeEntryColumns(std::u16string& line, std::u16string_view name, const ListEntry& e);
    std::u16string formatSize(uint64_t value) const {
        return FormatSize(value, SizeOptions::of(s_));
    }

    WriterContext& c_;
    const SettingsBlock& s_;
    ListJob& job_;
    // The count and size of the files of the block being written.
    int32_t folderFileCount_ = 0;
    uint64_t folderSize_ = 0;
    ListOutput& out_;
    TreePrefix tree_;

    bool tree_on_ = false;
    // Width of the name column in characters: twice the width taken from the settings.
    int W_ = 0;
    int tabWidth_ = 0;  // 0: no tabs
    ColumnPattern name_, size_, date_, md5_;
    // Bit 1 means the date column is on; bit 2 means the MD5 column is on.
    int columnSet_ = 0;
    std::u16string rule_;
    // Ends every line: "\r\n", "<br>", both in that order, or nothing.
    std::u16string lineEnd_;
    std::u16string line_, scratch_, date_text_;
    std::u16string shown_;  // a name or folder text with its control characters replaced
};

// Runs once per write, before any line is written: it stores W_ back into job_.nameColumnWidth,
// which it also reads when no name width is set.
void TextListWriter::computeLayout() {
    tree_on_ = s_.treeIndent != 0;
    int w = s_.nameWidthEnabled ? clampWidth(s_.nameWidth, 0) : job_.nameColumnWidth;
    if (s_.lineWidthEnabled) {
        // The line width keeps 20 columns for the size text (28 with archive sizes) and 28 more
        // for the date. Example: line width 80 with dates and no archive sizes gives 80 - 20 - 28
        // = 32, so W_ is 64.
        w = clampWidth(s_.lineWidth, 0) - (job_.archiveSizeTextWidth ? 28 : 20);
        if (s_.writeDate && !s_.namesOnly) w -= 28;
        w = std::max(w, 4);
    }
    W_ = w * 2;
    job_.nameColumnWidth = W_;

    name_ = ColumnPattern{u"", W_, true, u""};
    // One space, the size right-aligned in 15 characters (23 with archive sizes), then "Byte": 20
    // or 28 columns in all.
    size_ = ColumnPattern{u" ", job_.archiveSizeTextWidth ? 23 : 15, false, u"Byte"};
    date_ = ColumnPattern{u"    ", 0, true, u""};
    md5_ = ColumnPattern{u"    ", 0, true, u""};
    columnSet_ = (s_.writeDate ? 1 : 0) + (s_.computeMd5 ? 2 : 0);
    // Tabs are used only with a fixed name width and padWithTabs, with stops every 8 or 4
    // characters.
    tabWidth_ = (s_.nameWidthEnabled && s_.padWithTabs) ? (s_.tabWidth8 ? 8 : 4) : 0;

    // The dash runs line up with the columns: 20 or 28 for the size, 4 + 24 for the date, and 4 +
    // 32 for the MD5.
    rule_.assign(static_cast<size_t>(W_), u'-');
    if (!s_.namesOnly) {
        rule_ +=
            job_.archiveSizeTextWidth ? u" ---------------------------" : u" -------------------";
        if (s_.writeDate) rule_ += u"    ------------------------";
        if (s_.computeMd5) rule_ += u"    --------------------------------";
    }
    lineEnd_.clear();
    if (s_.lineBreaksOn()) lineEnd_ += u"\r\n";
    if (s_.txtBrTags) lineEnd_ += u"<br>";
}

void TextListWriter::writeLine(std::u16string_view text, LineKind kind) {
    // AsIs lines keep their spaces and trailing whitespace; EntabTrim lines are trimmed after
    // entabbing, so trailing tabs are cut too.
    if (tabWidth_ > 0 && kind != LineKind::AsIs) {
        const std::u16string tabbed = EntabLine(text, tabWidth_);
        out_.write(kind == LineKind::EntabTrim ? TrimRight(tabbed) : std::u16string_view(tabbed));
    } else {
        out_.write(kind == LineKind::EntabTrim ? TrimRight(text) : text);
    }
    out_.write(lineEnd_);
}

void TextListWriter::prefix(std::u16string& out, int levels, TreePiece piece, size_t index,
                            bool firstPiece) {
    if (tree_on_) tree_.append(out, levels, piece, TreeStyle::Lines, index, firstPiece);
}

void TextListWriter::writeCountLine(std::u16string_view count, uint64_t size) {
    line_.clear();
    if (s_.namesOnly) {
        name_.fill(line_, count);
    } else {
        ComposeColumns(line_, {{&name_, count}, {&size_, formatSize(size)}});
    }
    writeLine(line_, LineKind::Entab);
}

void TextListWriter::writeTotalLine() {
    writeCountLine(totalCountText(job_), job_.totalSize);
}

void TextListWriter::writeCapacityLines() {
    // A drive whose capacity cannot be read shows the sizes of a default-constructed Capacity.
    const Capacity capacity = c_.volumes.capacity(job_.capacityDrive).value_or(Capacity{});
    const std::u16string free = formatSize(capacity.freeBytes);
    const std::u16string total = formatSize(capacity.totalBytes);
    line_.clear();
    ComposeColumns(line_, {{&name_, u"空き容量"}, {&size_, free}});
    writeLine(line_, LineKind::Entab);
    line_.clear();
    ComposeColumns(line_, {{&name_, u"総容量"}, {&size_, total}});
    writeLine(line_, LineKind::Entab);
}

void TextListWriter::writeFolderTotal(std::optional<size_t> index, TreePiece piece) {
    std::u16string text;
    // With no entries there is no index, so the closing total gets no tree prefix.
    if (index) prefix(text, job_.entries[*index].depth - 1, piece, *index, true);
    text += folderCountText(folderFileCount_);
    writeCountLine(text, folderSize_);
    folderFileCount_ = 0;
    folderSize_ = 0;
}

void TextListWriter::writeFolderHeading(size_t index) {
    const ListEntry& e = job_.entries[index];
    std::u16string_view folder = shownText(job_.folderText(e), shown_);
    if (tree_on_) {
        // In a tree only the text after the last "/" is shown: "a/b/c" gives "c".
        const size_t slash = folder.rfind(u'/');
        if (slash != std::u16string_view::npos) folder.remove_prefix(slash + 1);
    }
    std::u16string text;
    if (s_.renameTargetFolder) {
        text = std::u16string(fieldText(s_.targetFolderName));
        text += folder;
    } else if (s_.hideTargetFolderLabel) {
        text = folder;
    } else {
        text = u"ターゲットフォルダ：";
        text += folder;
    }
    const int levels = e.depth - 1;
    const TreePiece last =
        (s_.hideFileNameHeader && !s_.perFolderTotals) ? tree_.itemPiece(index) : TreePiece::Item;
    // Each tree level's prefix takes 4 columns, so a heading at depth 3 wraps in W_ - 8.
    const int width = W_ - (tree_on_ ? 4 * levels : 0);
    auto writePiece = [&](std::u16string_view piece, bool first) {
        line_.clear();
        prefix(line_, levels, last, index, first);
        line_ += piece;
        writeLine(line_, LineKind::EntabTrim);
    };
    if (!s_.lineWidthEnabled) {
        writePiece(text, true);
        return;
    }
    // Only the first piece gets the first-piece prefix; WrapText keeps at most 10 pieces, so a
    // longer heading loses its end.
    const auto pieces = WrapText(text, width);
    for (size_t p = 0; p < pieces.size(); ++p) writePiece(pieces[p], p == 0);
}

void TextListWriter::writeFileNameHeading(size_t index) {
    std::u16string name;
    prefix(name, job_.entries[index].depth - 1, TreePiece::Through, index, true);
    name += u"ファイル名";
    line_.clear();
    if (s_.namesOnly) {
        name_.fill(line_, name);
    } else {
        // Worked widths: "    日付" takes 8 columns, and the MD5 pattern adds 4 more plus these 20
        // spaces. So "MD5" starts 32 columns after the size column, which is where an entry's MD5
        // starts (a 28-column date plus 4).
        const std::u16string_view date = (columnSet_ & 1) ? u"日付" : u"";
        const std::u16string_view md5 =
            columnSet_ == 3 ? u"                    MD5" : (columnSet_ == 2 ? u"MD5" : u"");
        ComposeColumns(line_, {{&name_, name}, {&size_, u" "}, {&date_, date}, {&md5_, md5}});
    }
    writeLine(line_, LineKind::EntabTrim);
}

// The date column: four spaces and a date text of 24 characters.
constexpr size_t kDateColumnWidth = 28;

void TextListWriter::composeEntryColumns(std::u16string& line, std::u16string_view name,
                                         const ListEntry& e) {
    if (s_.namesOnly) {
        name_.fill(line, name);
        return;
    }
    // A missing date leaves date_text_ empty, so ComposeColumns drops the date column entirely.
    date_text_.clear();
    if (s_.writeDate && e.date != ListEntry::kNoDate) appendDateText(date_text_, e.date);
    const std::u16string_view md5 = s_.computeMd5 ? e.md5 : std::u16string_view();
    ComposeColumns(line, {{&name_, name}, {&size_, e.sizeText}, {&date_, date_text_}});
    // An entry that could not be examined has no date: its date column stays blank, so that
    // its MD5 text stands in the MD5 column.
    if (s_.writeDate && date_text_.empty() && !md5.empty()) line.append(kDateColumnWidth, u' ');
    ComposeColumns(line, {{&md5_, md5}});
}

void TextListWriter::writeFileLine(size_t index) {
    const ListEntry& e = job_.entries[index];
    // This mode writes one line per file, made of the folder text, "/" and the name, and never
    // wraps.
    if (s_.outputKind() == OutputKind::FolderWithFileName) {
        scratch_.clear();
        if (tree_on_) prefix(scratch_, e.depth - 1, tree_.itemPiece(index), index, true);
        // The folder text is copied into scratch_ before the name's shownText call below reuses
        // shown_, which would otherwise overwrite it.
        scratch_ += shownText(job_.folderText(e), shown_);
        if (!scratch_.empty() && scratch_[0] == u' ') scratch_.pop_back();
        scratch_ += u'/';
        line_.assign(scratch_);
        composeEntryColumns(line_, shownText(e.name, shown_), e);
        writeLine(line_, LineKind::Entab);
        return;
    }
    const TreePiece last = tree_on_ ? tree_.itemPiece(index) : TreePiece::Item;
    auto writePiece = [&](std::u16string_view piece, bool first) {
        scratch_.clear();
        prefix(scratch_, e.depth, last, index, first);
        scratch_ += piece;
        line_.clear();
        // Only the first wrapped piece carries the size, date and MD5 columns; later pieces hold
        // name text alone, indented one level deeper than the folder (depth, not depth - 1).
        if (first)
            composeEntryColumns(line_, scratch_, e);
        else
            line_ = scratch_;
        writeLine(line_, LineKind::EntabTrim);
    };
    const std::u16string_view name = shownText(e.name, shown_);
    if (!s_.lineWidthEnabled) {
        writePiece(name, true);
        return;
    }
    // Example: with W_ 64, a name at depth 2 in a tree wraps in 56 columns.
    const auto pieces = WrapText(name, W_ - (tree_on_ ? 4 * e.depth : 0));
    for (size_t p = 0; p < pieces.size(); ++p) writePiece(pieces[p], p == 0);
}

// Opens the way for appending or merging. False when nothing is to be written.
bool TextListWriter::positionForAddition(const std::string& path) {
    const bool merge = s_.mergeWithPrevious != 0;
    const int64_t length = out_.length();
    // Merging needs an old list to read, so an empty or unreadable file (length 0 or -1) shows a
    // message and nothing is written.
    if (merge && length <= 0) {
        c_.ui.askYesNo(utf8ToUtf16(path) + u"\nﾌｧｲﾙが空です。", u"編集できないよ～");
        return false;
    }
    // The byte-order mark goes to offset 0; bytes of a file that does not start with one
    // are left alone rather than overwritten.
    unsigned char head[2] = {0, 0};
    const bool hasMark =
        length >= 2 && out_.readAt(0, head, 2) && head[0] == 0xFF && head[1] == 0xFE;
    if (length < 2 || hasMark) {
        out_.seek(0);
        out_.write(u"\uFEFF");
    }
    // Appending seeks to the end; an empty file continues at offset 2, just after the new mark.
    if (!merge) return out_.seek(std::max<int64_t>(length, 2));
    // Merge: writing resumes after the line feed that ends the old list's second-last line.
    int64_t at = hasMark || length < 2 ? 2 : 0;
    // Units are read backward from length - 8, which passes over a final "\r\n" (4 bytes) and the
    // unit before it. Without any line feed, writing starts at 2 after a mark and at 0 otherwise.
    for (int64_t pos = length - 8; pos >= 0; pos -= 2) {
        char16_t unit = 0;
        if (!out_.readAt(pos, &unit, 2)) break;
        if (unit == u'\n') {
            at = pos + 2;
            break;
        }
    }
    return out_.seek(at);
}

WriteResult TextListWriter::write(const std::string& path) {
    computeLayout();
    // For the clipboard, open only collects text, so no mark, append or merge applies.
    const bool toFile = !out_.toClipboard();
    const bool merge = s_.mergeWithPrevious != 0 && toFile;
    const bool existing = (s_.appendToFile || s_.mergeWithPrevious) && toFile;
    if (!out_.open(path,
                   existing ? ListOutput::OpenMode::Existing : ListOutput::OpenMode::Create)) {
        reportWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    if (existing) {
        // A refused position closes the file and counts as failed; only the empty-merge case has
        // shown a message.
        if (!positionForAddition(path)) {
            out_.close();
            return WriteResult::Failed;
        }
    } else if (toFile) {
        out_.write(u"\uFEFF");
    }

    // Top rules are left out when merging and in a tree; the closing rules are left out only in a
    // tree.
    if (!merge && !tree_on_) writeRule();
    if (!s_.hideTotalCount && s_.totalAtTop()) writeTotalLine();
    if (job_.capacityRequested && !s_.namesOnly && s_.capacityAtTop()) {
        writeCapacityLines();
        if (!merge && !tree_on_) writeRule();
    }

    const OutputKind kind = s_.outputKind();
    bool started = false;
    std::u16string_view currentFolder;
    const size_t count = job_.entries.size();
    for (size_t i = 0; i < count; ++i) {
        ListEntry& e = job_.entries[i];
        const std::u16string_view folder = job_.folderText(e);
        // Each folder block gets a heading, and `started` forces one for the first entry even when
        // its folder text is empty. Merging writes no headings and no mid-list totals.
        if (s_.writeTargetFolder && !merge && (folder != currentFolder || !started)) {
            started = true;
            // From the second block on, the previous block is closed first: a rule, then its
            // total, before this heading.
            if (i > 0) {
                if (kind == OutputKind::FoldersAndFiles && !tree_on_) writeRule();
                if (s_.perFolderTotals) {
                    writeFolderTotal(i, TreePiece::Through);
                    if (!tree_on_) writeRule();
                }
            }
            if (kind == OutputKind::FoldersAndFiles) {
                writeFolderHeading(i);
                e.startsFolder = 0;
                if (!s_.hideFileNameHeader) {
                    writeFileNameHeading(i);
                    if (!tree_on_) writeRule();
                }
            } else if (kind == OutputKind::FoldersOnly) {
                line_.clear();
                prefix(line_, e.depth - 1, TreePiece::Through, i, true);
                line_ += shownText(folder, shown_);
                writeLine(line_, LineKind::AsIs);
            }
        }
        currentFolder = folder;
        // An entry with no name adds only a heading: no file line and no count toward the folder
        // total.
        if (e.name.empty()) continue;
        if (kind == OutputKind::FoldersAndFiles || kind == OutputKind::FolderWithFileName)
            writeFileLine(i);
        // FoldersOnly writes no file lines, yet its files still add to the folder totals.
        folderFileCount_ += 1;
        folderSize_ += static_cast<uint64_t>(e.size);
    }

    if (!tree_on_) writeRule();
    if (s_.perFolderTotals) {
        // The closing total covers the last block and takes its tree prefix from the last entry.
        writeFolderTotal(count > 0 ? std::optional<size_t>(count - 1) : std::nullopt,
                         TreePiece::ClosingTotal);
        if (!tree_on_) writeRule();
    }
    if (!s_.hideTotalCount && !s_.totalAtTop()) writeTotalLine();
    if (job_.capacityRequested && !s_.namesOnly && s_.capacityAtBottom()) writeCapacityLines();

    // A merge rewrites the old list's tail: bytes past what this run wrote are cut off, with
    // position_ counted from the seek.
    if (merge) out_.truncate(out_.position());
    if (!out_.close()) {
        reportWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

}  // namespace

// A fresh writer is made for each list, so no layout or totals carry over.
WriteResult WriteTextList(WriterContext& context, ListOutput& output, const std::string& path) {
    return TextListWriter(context, output).write(path);
}

}  // namespace kartevo
