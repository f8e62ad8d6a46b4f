// A program that drags files, for the end-to-end test of a real drop: its small window at
// (700, 100) starts an XDND drag of the paths given on its command line when the mouse is
// pressed on it, as a file manager does.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace {

class DragSource : public QLabel {
  public:
    explicit DragSource(QList<QUrl> urls) : QLabel(QStringLiteral("drag source")), urls_(urls) {
        setFixedSize(200, 100);
        setWindowTitle(QStringLiteral("drag source"));
    }

  protected:
    void mousePressEvent(QMouseEvent* /*event*/) override {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
    }

  private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    DragSource source(urls);
    source.move(700, 100);
    source.show();
    return QApplication::exec();
}
