/*
 * Builds the information tab, keeps its memory label current and starts the updater. The
 * constructor creates and lays out every control, then wires them: the title buttons and the
 * start-up box only emit signals or write the record, while the update button runs startUpdate. A
 * one-second QTimer calls refreshMemory, which formats whatever memorySource_ returns using the
 * record's size options. setProcessStarter and setMemorySource swap the two outside dependencies
 * and can be called any time after construction; the memory source takes effect at once because it
 * refreshes immediately.
 */
#include "shell/information_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "collect/archiver_binding.h"
#include "shell/message_boxes.h"
#include "shell/page_keys.h"
#include "shell/support_link.h"

namespace kartevo {

InformationPage::InformationPage(SettingsBlock& record, std::string programFolder, QWidget* parent)
    : QWidget(parent), record_(record), programFolder_(std::move(programFolder)) {
    auto* icon = new QLabel(this);
    if (!QApplication::windowIcon().isNull())
        icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Kartevo Version %1").arg(u"0.7 Unicode版"), this);
    auto* date1 = new QLabel(QStringLiteral("Release 2020.10.01"), this);
    auto* date2 = new QLabel(QStringLiteral("2020.10.01 公開版"), this);
    archivers_ = new QLabel(QString::fromStdString(archiverInformation()), this);
    archivers_->setObjectName(QStringLiteral("archiverLines"));
    archivers_->setFrameShape(QFrame::StyledPanel);
    memory_ = new QLabel(this);
    memory_->setObjectName(QStringLiteral("memoryLines"));
    memory_->setFrameShape(QFrame::StyledPanel);
    // Wide enough for 36 digit zeros in the label's font, so the text keeps its width as the
    // figures change every second.
    memory_->setMinimumWidth(memory_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 36);

    title1_ = new QPushButton(QStringLiteral("タイトル表示1"), this);
    title2_ = new QPushButton(QStringLiteral("タイトル表示2"), this);
    titleBox_ = new QCheckBox(QStringLiteral("タイトル表示をする"), this);
    update_ = new QPushButton(QStringLiteral("Kartevo Updateを行う"), this);
    update_->setToolTip(QStringLiteral("オンラインアップデートを行う場合クリックしてください"));
    link_ = new SupportLink(QString::fromLatin1(kSupportPage), this);
    link_->setObjectName(QStringLiteral("supportLink"));

    auto* head = new QVBoxLayout;
    for (QLabel* l : {version, date1, date2}) head->addWidget(l);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(head, 1);
    auto* figures = new QHBoxLayout;
    figures->addWidget(archivers_, 1);
    figures->addWidget(memory_, 1, Qt::AlignTop);
    auto* title = new QHBoxLayout;
    title->addWidget(title1_);
    title->addWidget(title2_);
    title->addWidget(titleBox_);
    title->addStretch(1);
    auto* support = new QHBoxLayout;
    support->addWidget(new QLabel(QStringLiteral("サポートホームページ"), this));
    support->addWidget(link_);
    support->addStretch(1);
    support->addWidget(update_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addLayout(figures);
    layout->addLayout(title);
    layout->addLayout(support);
    layout->addStretch(1);
    // Only widgets created above get the 10-second tool tip duration; children added later keep
    // the default.
    for (auto* w : findChildren<QWidget*>()) w->setToolTipDuration(10000);

    connect(title1_, &QPushButton::clicked, this, [this] { emit titleWindowRequested(false); });
    connect(title2_, &QPushButton::clicked, this, [this] { emit titleWindowRequested(true); });
    // clicked fires only on user action, not on setChecked, so showRecord never writes
    // noTitleAtStart back or emits titleAtStartChanged. Example: ticking the box stores 0 and
    // emits true.
    connect(titleBox_, &QCheckBox::clicked, this, [this](bool shown) {
        record_.noTitleAtStart = shown ? 0 : 1;
        emit titleAtStartChanged(shown);
    });
    connect(update_, &QPushButton::clicked, this, &InformationPage::startUpdate);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &InformationPage::refreshMemory);
    // Runs for the page's whole life; the first text is set right below rather than a second
    // later.
    timer_->start();
    // showRecord comes after the connects above, which is harmless because setChecked does not
    // emit clicked.
    showRecord();
    refreshMemory();
}

void InformationPage::showRecord() {
    titleBox_->setChecked(record_.noTitleAtStart == 0);
}

void InformationPage::setMemorySource(std::function<MemoryFigures()> source) {
    memorySource_ = std::move(source);
    // Refreshes at once, so new figures show without waiting for the next timer tick.
    refreshMemory();
}

void InformationPage::refreshMemory() {
    // Called each second and on source change; memorySource_ must be callable, and the units come
    // from the record each time, so a changed size setting shows at the next tick.
    memory_->setText(memoryLines(memorySource_(), SizeOptions::of(record_)));
}

void InformationPage::startUpdate() {
    // A "no" answer ends here with nothing started and no signal.
    if (!MessageBoxes::askYesNo(window(),
                                QStringLiteral("オンラインアップデートによる更新を行いますか？"),
                                QStringLiteral("Kartevo")))
        return;
    // The updater is expected directly in the program folder and is started with the single
    // argument "list".
    const std::string updater = programFolder_ + "/update";
    if (!starter_->start(updater, {"list"})) {
        // Ending without an updater would leave the person with nothing: say so and stay.
        MessageBoxes::show(window(),
                           QStringLiteral("Kartevo Updateを起動できませんでした。\n%1")
                               .arg(QString::fromStdString(updater)),
                           QStringLiteral("Kartevo"), MessageIcon::Warning);
        return;
    }
    // Emitted only after a successful start; on failure the warning above shows the path tried and
    // the program goes on.
    emit updaterStarted();
}

void InformationPage::keyPressEvent(QKeyEvent* event) {
    // Page keys are swallowed here so they never reach the main window's handler.
    if (isPageKey(event->key())) return;
    QWidget::keyPressEvent(event);
}

}  // namespace kartevo
