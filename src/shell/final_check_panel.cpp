/*
 * Builds the save dialog's "最終確認" group from four check boxes and a line-width field, and moves
 * its values to and from a FinalCheck. show() fills the controls from a FinalCheck, choices()
 * reads them back into a new one; the accessors hand the controls themselves out.
 */
#include "shell/final_check_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

#include "shell/page_numbers.h"

namespace kartevo {

FinalCheckPanel::FinalCheckPanel(QWidget* parent) : QGroupBox(QStringLiteral("最終確認"), parent) {
    append_ = new QCheckBox(QStringLiteral("出力ファイルへの追記を行う"), this);
    open_ = new QCheckBox(QStringLiteral("保存後ファイルを開く"), this);
    lineWidthEnabled_ = new QCheckBox(QStringLiteral("一行表示桁数長の指定"), this);
    tree_ = new QCheckBox(QStringLiteral("字下げ形式(ツリーもどき)で出力"), this);
    lineWidth_ = new QLineEdit(this);
    lineWidth_->setMaximumWidth(60);
    // Row 0 holds append and open, row 1 the tree box, the width box and its field; the stretch on
    // the empty column 3 keeps them packed to the left.
    auto* grid = new QGridLayout(this);
    grid->addWidget(append_, 0, 0);
    grid->addWidget(open_, 0, 1);
    grid->addWidget(tree_, 1, 0);
    grid->addWidget(lineWidthEnabled_, 1, 1);
    grid->addWidget(lineWidth_, 1, 2);
    grid->setColumnStretch(3, 1);
}

void FinalCheckPanel::show(const FinalCheck& o) {
    append_->setChecked(o.appendToFile);
    open_->setChecked(o.openAfterSave);
    lineWidthEnabled_->setChecked(o.lineWidthEnabled);
    tree_->setChecked(o.treeIndent);
    lineWidth_->setText(QString::number(o.lineWidth));
}

FinalCheck FinalCheckPanel::choices() const {
    FinalCheck o;
    o.appendToFile = append_->isChecked();
    o.openAfterSave = open_->isChecked();
    o.lineWidthEnabled = lineWidthEnabled_->isChecked();
    o.treeIndent = tree_->isChecked();
    // The number comes from readLeadingDecimal on the field's text, not from the whole text.
    o.lineWidth = readLeadingDecimal(lineWidth_->text());
    return o;
}

}  // namespace kartevo
