#pragma once
// `CAboutDlg`: the updater's name and version with a link to the maker's page.
#include <QDialog>

namespace kartevo::update {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr const char* kLinkText = "http://www.kartevo.example/";
};

}  // namespace kartevo::update
