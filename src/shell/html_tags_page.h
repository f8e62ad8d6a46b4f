#pragma once
// The HTML tags page, the lower part of tab 2 "拡張機能": the five texts the HTML list puts
// into its header, body tag, links and table cells, each with its "有効" box. Shown from and
// collected into the record like the advanced page; drops on it reach the main window.
#include <QWidget>

#include "settings/settings_block.h"

class QCheckBox;
class QPlainTextEdit;

namespace kartevo {

class HtmlTagsPage : public QWidget {
    Q_OBJECT
  public:
    explicit HtmlTagsPage(SettingsBlock& record, QWidget* parent = nullptr);

    void showRecord();
    // The texts are cut to their fields: 4999 characters for the header, 999 for the others.
    void collect();

    enum Part { Header, Body, Link, FolderCell, FileCell, kParts };
    QCheckBox* box(Part part) const { return boxes_[part]; }
    QPlainTextEdit* text(Part part) const { return texts_[part]; }

  protected:
    // Enter and Esc on the page do nothing; in the main window they would end the program.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* buildGroup(const QString& title, std::initializer_list<Part> parts,
                        const QString& help = {});

    SettingsBlock& record_;
    QCheckBox* boxes_[kParts] = {};
    QPlainTextEdit* texts_[kParts] = {};
};

}  // namespace kartevo
