#pragma once
// The window's message boxes, behind an interface so that window tests answer them without
// a modal box.
#include <QString>

#include "update/update_ui.h"

class QWidget;

namespace kartevo::update {

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual void message(QWidget* parent, const QString& text, const QString& caption,
                         MessageIcon icon) = 0;
    virtual bool question(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// QMessageBox.
class MessageBoxPrompter : public Prompter {
  public:
    void message(QWidget* parent, const QString& text, const QString& caption,
                 MessageIcon icon) override;
    bool question(QWidget* parent, const QString& text, const QString& caption) override;
};

}  // namespace kartevo::update
