#pragma once
// `AboutDialog`: the updater's name and version with a link to the maker's page.
#include <QDialog>

namespace kartevo::update {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static constexpr const char* kLinkText = "http://www.kartevo.example/";
};

}  // namespace kartevo::update
