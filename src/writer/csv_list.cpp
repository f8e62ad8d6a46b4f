/*
 * Writes the collected list as CSV rows through `ListOutput`. `CsvListWriter::write` opens or
 * appends, writes optional total and capacity rows, then walks the entries in blocks of equal
 * folder text. Each block gets a folder line or a folder row, a heading once, file rows and an
 * optional per-block total. `row` decides the column layout from `hasFolder_` and `hasMd5_`, which
 * `write` sets before anything is written.
 */
#include "writer/csv_list.h"

#include <initializer_list>

#include "collect/size_text.h"
#include "platform/local_time.h"
#include "writer/list_texts.h"

namespace kartevo {

// Each double quote is doubled, so a"b becomes a""b. No surrounding quotes are added; the caller
// writes those.
std::u16string Escape(std::u16string_view value) {
    std::u16string out;
    out.reserve(value.size() + 2);
    for (char16_t c : value) {
        if (c == u'"') out.push_back(u'"');
        out.push_back(c);
    }
    return out;
}

namespace {

class CsvListWriter {
  public:
    CsvListWriter(WriterContext& c, ListOutput& out)
        : c_(c), s_(c.settings), job_(c.job), out_(out) {}

    WriteResult write(const std::string& path);

  private:
    // One row of the list's columns ([folder,] name, size, date[, MD5]) filled from the left;
    // the size column carries "Byte" after its value. Values are escaped here (labels,
    // counts and sizes hold no double quote, so escaping them changes nothing).
    void row(std::initializer_list<std::u16string_view> values) {
        // With both a folder column and MD5 there are 5 columns and the size sits in column 2.
        // With neither there are 3 columns and the size sits in column 1.
        const size_t columns = 3 + (hasFolder_ ? 1 : 0) + (hasMd5_ ? 1 : 0);
        const size_t sizeColumn = hasFolder_ ? 2 : 1;
        auto value = values.begin();
        line_.clear();
        for (size_t i = 0; i < columns; ++i) {
            if (i > 0) line_ += u',';
            line_ += u'"';
            // Missing values leave empty quoted fields, and values past the column count are
            // dropped. The size column gets "Byte" even when its value is empty.
            if (value != values.end()) {
                for (char16_t c : *value++) {
                    if (c == u'"') line_ += u'"';
                    line_ += c;
                }
            }
            if (i == sizeColumn) line_ += u"Byte";
            line_ += u'"';
        }
        line_ += u"\r\n";
        out_.write(line_);
    }
    // A label in the first column and a size in the size column.
    void labelRow(std::u16string_view label, std::u16string_view size) {
        // The empty second value moves the size into column 2 when a folder column comes first.
        if (hasFolder_)
            row({label, u"", size});
        else
            row({label, size});
    }
    void heading(bool folderMode);
    void folderLine(std::u16string_view folderText);
    void capacityLines();
    // Writes the block's count and size, then resets both so the next block starts from zero.
    void folderTotal() {
        labelRow(folderCountText(folderFileCount_), sizeText(folderSize_));
        folderFileCount_ = 0;
        folderSize_ = 0;
    }
    std::u16string sizeText(uint64_t value) const { return FormatSize(value, SizeOptions::of(s_)); }

    WriterContext& c_;
    const SettingsBlock& s_;
    ListJob& job_;
    // The count and size of the files of the block being written.
    int32_t folderFileCount_ = 0;
    uint64_t folderSize_ = 0;
    ListOutput& out_;
    bool hasFolder_ = false;
    bool hasMd5_ = false;
    std::u16string line_;
};

void CsvListWriter::heading(bool folderMode) {
    if (folderMode) {
        // `row` drops values past the column count, so the "MD5" heading appears only when
        // `hasMd5_` is set.
        if (hasFolder_)
            row({u"フォルダ名", u"", u"サイズ", u"日付", u"MD5"});
        else
            row({u"フォルダ名", u"サイズ", u"日付", u"MD5"});
    } else if (hasFolder_) {
        row({u"フォルダ名", u"ファイル名", u"サイズ", u"日付", u"MD5"});
    } else {
        row({u"ファイル名", u"サイズ", u"日付", u"MD5"});
    }
}

void CsvListWriter::folderLine(std::u16string_view folderText) {
    std::u16string first;
    // Precedence is: a hidden label gives the bare folder, then the renamed label, then the fixed
    // label. The fixed label is used only when the folder is not written into the file rows.
    if (s_.hideTargetFolderLabel) {
        first = Escape(folderText);
    } else if (s_.renameTargetFolder) {
        first = std::u16string(fieldText(s_.targetFolderName)) + Escape(folderText);
    } else if (!s_.writeTargetFolder) {
        first = u"ターゲットフォルダ：" + Escape(folderText);
    } else {
        return;  // the folder is part of every file row instead
    }
    line_ = u"\"" + first + u"\"";
    // Pads the folder line with two empty fields, or three when MD5 is listed.
    for (int i = 0; i < (hasMd5_ ? 3 : 2); ++i) line_ += u",\"\"";
    line_ += u"\r\n";
    out_.write(line_);
}

void CsvListWriter::capacityLines() {
    // An unknown capacity prints as zero free and zero total bytes.
    const Capacity capacity = c_.volumes.capacity(job_.capacityDrive).value_or(Capacity{});
    labelRow(u"空き容量", sizeText(capacity.freeBytes));
    labelRow(u"総容量", sizeText(capacity.totalBytes));
}

WriteResult CsvListWriter::write(const std::string& path) {
    hasFolder_ = s_.csvFolderAndName != 0;
    hasMd5_ = s_.computeMd5 != 0;
    // Clipboard output is never appended, even when appending is set.
    const bool append = s_.appendToFile && !out_.toClipboard();
    if (!out_.open(path, append ? ListOutput::OpenMode::Existing : ListOutput::OpenMode::Create) ||
        (append && !out_.seek(out_.length()))) {
        reportWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    const std::u16string countText = totalCountText(job_);
    const std::u16string totalSize = totalSizeText(job_, s_);
    // Top placement of totals and capacity comes before any file rows; the bottom variants follow
    // the loop.
    if (!s_.hideTotalCount && s_.totalAtTop()) labelRow(countText, totalSize);
    if (job_.capacityRequested && s_.capacityAtTop()) capacityLines();

    const OutputKind mode = s_.outputKind();
    bool started = false;
    bool headingDone = false;
    std::u16string_view currentFolder;
    std::u16string date, folderAndName;
    for (size_t i = 0; i < job_.entries.size(); ++i) {
        const ListEntry& e = job_.entries[i];
        const std::u16string_view folder = job_.folderText(e);
        // A block starts at the first entry and whenever the folder text differs from the previous
        // entry's. The view comparison compares content.
        if (folder != currentFolder || !started) {
            // The previous block's total is written before the next folder line, except in
            // folders-only mode.
            if (started && mode != OutputKind::FoldersOnly && s_.perFolderTotals) folderTotal();
            started = true;
            if (mode != OutputKind::FoldersOnly) {
                folderLine(folder);
                // The heading is written once and never when appending, since the existing file
                // already has one.
                if (!headingDone && !append) heading(false);
                headingDone = true;
            } else {
                if (!headingDone && !append) heading(true);
                headingDone = true;
                // The folder's row shows the folder's own sum.
                labelRow(folder, sizeText(blockSize(job_, i)));
                folderFileCount_ = 0;
                folderSize_ = 0;
            }
        }
        currentFolder = folder;
        // An entry without a name only marks its folder. The `continue` also skips adding its
        // size.
        if (e.name.empty()) continue;
        if (mode != OutputKind::FoldersOnly) {
            std::u16string_view name = e.name;
            // The folder and name are joined with '/' into one field when folder text goes into
            // file rows. This happens either because the kind asks for folder plus name, or
            // because there is no separate folder column.
            if (s_.writeTargetFolder && (mode == OutputKind::FolderWithFileName || !hasFolder_)) {
                folderAndName.assign(folder);
                folderAndName += u'/';
                folderAndName += e.name;
                name = folderAndName;
            }
            date.clear();
            if (e.date != ListEntry::kNoDate) appendDateText(date, e.date);
            if (hasFolder_)
                row({s_.writeTargetFolder ? folder : u"", name, e.sizeText, date, e.md5});
            else
                row({name, e.sizeText, date, e.md5});
            folderFileCount_ += 1;
        }
        // Sizes are summed in folders-only mode too, but there the sum is reset at each new block.
        folderSize_ += static_cast<uint64_t>(e.size);
    }
    // Unlike the in-loop block totals, this last total is written in folders-only mode as well.
    if (s_.perFolderTotals) folderTotal();
    if (!s_.hideTotalCount && !s_.totalAtTop()) labelRow(countText, totalSize);
    if (job_.capacityRequested && s_.capacityAtBottom()) capacityLines();

    // A failed close is reported like a failed open, since buffered text may not have reached the
    // file.
    if (!out_.close()) {
        reportWriteFailure(c_.ui);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

}  // namespace

WriteResult WriteCsvList(WriterContext& context, ListOutput& output, const std::string& path) {
    return CsvListWriter(context, output).write(path);
}

}  // namespace kartevo
