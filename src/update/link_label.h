#pragma once
// `LinkLabel`: blue text with a hand cursor; a click opens its text with the desktop's
// default program, as a mail address when the text holds no ":".
#include <QLabel>

namespace kartevo::update {

class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
    // The address a click opens.
    static QString target(const QString& text);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kartevo::update
