#pragma once
// `CAboutDlg`: the updater's name and version with a link to the maker's page.
#include <QDialog>
#include <QLabel>

namespace kartevo::update {

// `CLinkStatic`: blue text with a hand cursor; a click opens its text with the desktop's
// default program, as a mail address when the text holds no ":".
class CLinkStatic : public QLabel {
    Q_OBJECT
  public:
    explicit CLinkStatic(const QString& text, QWidget* parent = nullptr);
    // The address a click opens.
    static QString target(const QString& text);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr const char* kLinkText = "http://www.kartevo.example/";
};

}  // namespace kartevo::update
