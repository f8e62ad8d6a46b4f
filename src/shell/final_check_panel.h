#pragma once
// The save dialog's panel "最終確認": four boxes and the line width, for this list only.
#include <QGroupBox>

#include "collect/interaction.h"

class QCheckBox;
class QLineEdit;

namespace kartevo {

class FinalCheckPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit FinalCheckPanel(QWidget* parent = nullptr);

    void show(const FinalCheck& options);
    FinalCheck choices() const;

    QCheckBox* appendBox() const { return append_; }
    QCheckBox* openBox() const { return open_; }
    QCheckBox* lineWidthBox() const { return lineWidthEnabled_; }
    QCheckBox* treeBox() const { return tree_; }
    QLineEdit* lineWidthField() const { return lineWidth_; }

  private:
    QCheckBox* append_;
    QCheckBox* open_;
    QCheckBox* lineWidthEnabled_;
    QCheckBox* tree_;
    QLineEdit* lineWidth_;
};

}  // namespace kartevo
